/*
 * Follows SDK result codes as they become exceptions, trace lines and message texts, and then
 * codes again at a callback's edge. ClassThrownBy reduces a throw to a short class name that the
 * tables can compare, and CDebugCapture collects the trace text that constructing an exception
 * writes. The trace switch belongs to the whole process, so the test that turns it off has to turn
 * it on again before it ends.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/DebugOutput.h"
#include "psdk/psCException.h"

namespace {

// The most derived class of a thrown SDK exception.
template <typename Work>
std::string ClassThrownBy(Work&& work) {
    // Handlers are tried from top to bottom and a base class also takes what derives from it, so
    // the wider classes have to stay below the narrower ones, with psCException last. Anything
    // that is not an SDK exception passes through to the caller.
    try {
        work();
    } catch (const psCMemException&) {
        return "Mem";
    } catch (const psCMiscException&) {
        return "Misc";
    } catch (const psCFileException&) {
        return "File";
    } catch (const psCDirException&) {
        return "Dir";
    } catch (const psCPropException&) {
        return "Prop";
    } catch (const psCParamException&) {
        return "Param";
    } catch (const psCDeviceException&) {
        return "Device";
    } catch (const psCStreamException&) {
        return "Stream";
    } catch (const psCCommException&) {
        return "Comm";
    } catch (const psCGenericException&) {
        return "Generic";
    } catch (const psCSpecificException&) {
        return "Specific";
    } catch (const psCException&) {
        return "Plain";
    }
    // Reached only when the work returns without throwing.
    return "none";
}

TEST(psCheck, ChoosesTheClassByTheCodesRange) {
    struct Case {
        psResult code;
        const char* cls;
    };
    // Mostly the two ends of each range. The top bit decides first: 0x830000A8 is Specific
    // although 0xA8 alone lies in the stream range. Otherwise the low 16 bits choose and the
    // component in bits 24 to 30 plays no part, so 0x0000008C and 0x03000080 are both Device.
    const Case cases[] = {
        {0x00000000, "none"},   {0x80000001, "Specific"}, {0x830000A8, "Specific"},
        {0x03000003, "Mem"},    {0x03000004, "Mem"},      {0x03000005, "Misc"},
        {0x03000001, "Misc"},   {0x0300001F, "Misc"},     {0x03000020, "File"},
        {0x0300003F, "File"},   {0x03000040, "Dir"},      {0x0300004F, "Dir"},
        {0x03000050, "Prop"},   {0x0300005F, "Prop"},     {0x03000060, "Param"},
        {0x0300007F, "Param"},  {0x03000080, "Device"},   {0x0000008C, "Device"},
        {0x0300009F, "Device"}, {0x030000A0, "Stream"},   {0x030000AA, "Stream"},
        {0x030000BF, "Stream"}, {0x030000C0, "Comm"},     {0x030000E5, "Comm"},
        {0x030000E6, "Plain"},  {0x0300FFFF, "Plain"},    {0x03000000, "Plain"},
        {0x00AB0003, "Mem"},  // bits 16-23 are not looked at
    };
    platform::CDebugCapture quiet;
    for (const Case& c : cases)
        EXPECT_EQ(ClassThrownBy([&] { psCheck(c.code, "Pscstrms", 10); }), c.cls)
            << std::hex << c.code;
}

TEST(psCheck, KeepsCodeUnitAndLineButDropsThemOutsideTheRanges) {
    platform::CDebugCapture capture;
    try {
        psCheck(0x030000A8, "Pscstrms", 185);
        FAIL();
    } catch (const psCException& e) {
        EXPECT_EQ(e.Code(), 0x030000A8u);
        EXPECT_STREQ(e.Unit(), "Pscstrms");
        EXPECT_EQ(e.Line(), 185);
    }
    // The stream exception above has written its trace line. Without this, the last check would
    // find that line instead of judging the plain exceptions.
    capture.Clear();
    // 0xE6 is the first value past the communication range, and 0 lies below the lowest one. Both
    // are still failures, because only a code that is zero as a whole counts as success.
    for (psResult code : {0x030000E6u, 0x03000000u}) {
        try {
            psCheck(code, "Pscstrms", 185);
            FAIL();
        } catch (const psCException& e) {
            EXPECT_EQ(e.Code(), code);
            EXPECT_STREQ(e.Unit(), "");
            EXPECT_EQ(e.Line(), 0);
        }
    }
    EXPECT_EQ(capture.Text(), "") << "a plain exception writes no trace";
}

TEST(psCException, TraceLinesNameComponentKindAndError) {
    struct Case {
        psResult code;
        const char* unit;
        int32_t line;
        const char* trace;
    };
    // The top bit gives generic or specific, bits 24 to 30 the component and the low 16 bits the
    // error. 0x7F000007 is therefore component 127, generic, error 7. Specific errors are shown as
    // numbers, and so are generic ones from components without a name: 0x8C is DEVICE_STAY_AWAKE
    // under llsdk but a bare 0x008c under component 0.
    const Case cases[] = {
        {0x030000A8, "Pscstrms", 185,
         "\npsError [hlsdk generic: STREAM_WRITE_ERROR]  Pscstrms line 185\n"},
        {0x80000001, "psRels", 7,
         "\npsError [component 0 specific: error 0x0001]  psRels line 7\n"},
        {0x83000001, "psRels", 7, "\npsError [hlsdk specific: error 0x0001]  psRels line 7\n"},
        {0x830000A8, "psRels", 7, "\npsError [hlsdk specific: error 0x00a8]  psRels line 7\n"},
        {0x030000AA, "Pscstrms", 300,
         "\npsError [hlsdk generic: error 0x00aa]  Pscstrms line 300\n"},
        {0x0000008C, "Pscamera", 1,
         "\npsError [component 0 generic: error 0x008c]  Pscamera line 1\n"},
        {0x0200008C, "Pscamera", 1,
         "\npsError [llsdk generic: DEVICE_STAY_AWAKE]  Pscamera line 1\n"},
        {0x0A000007, "x", 2, "\npsError [component 10 generic: error 0x0007]  x line 2\n"},
        {0x7F000007, "x", 2, "\npsError [component 127 generic: error 0x0007]  x line 2\n"},
        {0x01000052, "x", -3, "\npsError [client generic: error 0x0052]  x line -3\n"},
        {0x09000053, "x", 3, "\npsError [setup generic: PROPERTIES_NOT_LOADED]  x line 3\n"},
        {0x08000001, "x", 3, "\npsError [collect generic: UNIMPLEMENTED]  x line 3\n"},
        {0x070000C3, "x", 3, "\npsError [colormap generic: COMM_BUFFER_FULL]  x line 3\n"},
        {0x040000AC, "x", 3, "\npsError [parse generic: STREAM_END_OF_STREAM]  x line 3\n"},
        {0x0500002D, "x", 3, "\npsError [develop generic: FILE_DATA_CORRUPT]  x line 3\n"},
        {0x06000044, "x", 3, "\npsError [decode generic: DIR_NOT_EMPTY]  x line 3\n"},
        {0x03000066, "x", 3, "\npsError [hlsdk generic: INVALID_SORT_FN]  x line 3\n"},
        {0x03000089, "x", 3, "\npsError [hlsdk generic: DEVICE_CF_GATE_CHANGED]  x line 3\n"},
        {0x030000AB, "x", 3, "\npsError [hlsdk generic: error 0x00ab]  x line 3\n"},
        {0x03FFFFFF, "x", 3, "\npsError [hlsdk generic: error 0xffff]  x line 3\n"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so the text compared is that of one exception.
        platform::CDebugCapture capture;
        psCException e(c.code, c.unit, c.line);
        EXPECT_EQ(capture.Text(), c.trace) << std::hex << c.code;
    }
}

TEST(psCException, NoTraceWithoutUnitOrLineOrWithTheSwitchOff) {
    platform::CDebugCapture capture;
    psCException noUnit(0x030000A8, nullptr, 185);
    EXPECT_STREQ(noUnit.Unit(), "") << "a null unit becomes the empty text";
    psCException noLine(0x030000A8, "Pscstrms", 0);
    EXPECT_EQ(capture.Text(), "");

    ASSERT_EQ(psGetTrace(), 1) << "on at start";
    psSetTrace(0);
    psCStreamException silent(0x030000A8, "Pscstrms", 185);
    // Switched back on before the check, so a failure there cannot leave later tests without
    // traces.
    psSetTrace(1);
    EXPECT_EQ(capture.Text(), "");
    // Shows that tracing works again. Without it, the empty text above would prove little, since
    // broken tracing would look the same.
    psCStreamException loud(0x030000A8, "Pscstrms", 185);
    EXPECT_NE(capture.Text(), "");
}

TEST(psCException, EveryCodeFormatsWithinTheTraceBuffer) {
    // A unit long enough to overflow the 256-byte line is cut, never overrun.
    const std::string longUnit(400, 'u');
    platform::CDebugCapture capture;
    // The largest code and the largest line number go together with the long unit, so each part of
    // the line is at or near its greatest length.
    psCException e(0xFFFFFFFF, longUnit.c_str(), 2147483647);
    // The buffer's 256 bytes include the terminator, which leaves 255 characters.
    EXPECT_EQ(capture.Text().size(), 255u);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the text.
    EXPECT_EQ(capture.Text().rfind("\npsError [component 127 specific: error 0xffff]  uuu", 0), 0u);
}

TEST(psCException, DescribeCodeIsTheBracketedText) {
    EXPECT_EQ(psDescribeCode(0x030000A8), "hlsdk generic: STREAM_WRITE_ERROR");
    EXPECT_EQ(psDescribeCode(0x80000001), "component 0 specific: error 0x0001");
    EXPECT_EQ(psDescribeCode(0x03000052), "hlsdk generic: error 0x0052");
}

TEST(psThrowContainerFailure, MapsTheMaskToIndexMemoryOrInternalErrors) {
    struct Case {
        uint32_t mask;
        psResult code;
        const char* cls;
    };
    // Bits 0x02 and 0x10 mean a bad index and win over the others: 0x1A also contains 0x08, yet
    // gives the index error. Next comes 0x08 for memory, with or without 0x01, and whatever is
    // left becomes the internal error.
    const Case cases[] = {
        {0x02, 0x03000063, "Param"}, {0x10, 0x03000063, "Param"}, {0x1A, 0x03000063, "Param"},
        {0x08, 0x03000003, "Mem"},   {0x09, 0x03000003, "Mem"},   {0x01, 0x03000002, "Plain"},
        {0x00, 0x03000002, "Plain"},
    };
    for (const Case& c : cases) {
        platform::CDebugCapture capture;
        // The failure is raised twice, here for its class and below for its code and line.
        EXPECT_EQ(ClassThrownBy([&] { psThrowContainerFailure(c.mask, "Pscamera", 42); }), c.cls)
            << c.mask;
        try {
            psThrowContainerFailure(c.mask, "Pscamera", 42);
        } catch (const psCException& e) {
            EXPECT_EQ(e.Code(), c.code) << c.mask;
            // Holds for the internal error too: thrown from here, a plain exception keeps its unit
            // and line and writes a trace, unlike the plain ones from psCheck.
            EXPECT_EQ(e.Line(), 42);
        }
        EXPECT_NE(capture.Text().find("Pscamera line 42"), std::string::npos);
    }
}

TEST(psTransferErrorText, NamesOpenAndDiskFullFailures) {
    struct Case {
        psResult code;
        const char* text;
    };
    // The top bit does not matter for the known errors, so 0x830000A8 reads as disk full just like
    // 0x030000A8. Other codes are printed in full, as eight lower-case hex digits.
    const Case cases[] = {
        {0x030000A3, "Error: unable to write image to disk\n"},
        {0x030000A8, "Error: disk full\n"},
        {0x0300002A, "Error: disk full\n"},
        {0x830000A8, "Error: disk full\n"},
        {0x03000028, "PowerShot SDK Exception (0x03000028)"},
        {0x8200FFFF, "PowerShot SDK Exception (0x8200ffff)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(psTransferErrorText(c.code), c.text) << std::hex << c.code;
}

TEST(psCallbackResult, TurnsEveryOutcomeIntoACode) {
    platform::CDebugCapture quiet;
    EXPECT_EQ(psCallbackResult([] {}), 0u);
    EXPECT_EQ(psCallbackResult([] { psCheck(0x030000A8, "Pscstrms", 1); }), 0x030000A8u);
    EXPECT_EQ(psCallbackResult([] { psCheck(0x80000001, "Pscstrms", 1); }), 0x80000001u);
    EXPECT_EQ(psCallbackResult([] { throw std::runtime_error("boom"); }), 0x03000008u);
    // C++ can throw a value of any type, so catching std::exception would not be enough to keep
    // this int inside.
    EXPECT_EQ(psCallbackResult([] { throw 42; }), 0x03000008u);
    const auto device = [] { throw psCDeviceException(0x03000089, nullptr, 0); };
    // Without the second argument a device exception gives its own code. With it, the result is
    // 140 (0x8C) even though the exception carries 0x89.
    EXPECT_EQ(psCallbackResult(device), 0x03000089u);
    EXPECT_EQ(psCallbackResult(device, true), 140u) << "the event callback keeps the camera awake";
    // The second argument affects device exceptions alone: this stream failure keeps its code.
    EXPECT_EQ(psCallbackResult([] { psCheck(0x030000A8, nullptr, 0); }, true), 0x030000A8u);
}

}  // namespace
