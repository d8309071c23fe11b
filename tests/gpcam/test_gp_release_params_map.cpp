// The settings block against configuration trees built in memory, the way
// libgphoto2's canon library and other libraries present them.
#include <gphoto2/gphoto2-widget.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gpcam/GpReleaseParamsMap.h"
#include "gpcam/GpWidgets.h"

namespace {

using gpcam::GpWidgetTree;

// One menu widget to build: its name, the labels it offers and the label selected at the start.
struct Menu {
    const char* name;
    std::vector<std::string> choices;
    std::string value;
};

// Builds window, section and menus as a camera library would return them. Appending hands a child
// to its parent, so the window alone is passed on as the root of the whole tree. The lookups
// therefore have to search below the section to find a menu.
GpWidgetTree MakeTree(const std::vector<Menu>& menus) {
    CameraWidget* window = nullptr;
    gp_widget_new(GP_WIDGET_WINDOW, "Camera and Driver Configuration", &window);
    CameraWidget* section = nullptr;
    gp_widget_new(GP_WIDGET_SECTION, "Camera Settings", &section);
    gp_widget_append(window, section);
    for (const Menu& menu : menus) {
        CameraWidget* widget = nullptr;
        gp_widget_new(GP_WIDGET_MENU, menu.name, &widget);
        gp_widget_set_name(widget, menu.name);
        for (const std::string& choice : menu.choices) gp_widget_add_choice(widget, choice.c_str());
        gp_widget_set_value(widget, menu.value.c_str());
        // Setting the value marks the widget as changed. The mark is cleared so that a later one
        // can come only from the code under test, which ChangedWidgets relies on.
        gp_widget_set_changed(widget, 0);
        gp_widget_append(section, widget);
    }
    return GpWidgetTree(window);
}

// The canon library's widgets and labels, at the values given.
GpWidgetTree CanonTree(const std::string& mode = "P", const std::string& tv = "1/60",
                       const std::string& av = "4.0", const std::string& iso = "100",
                       const std::string& comp = "0", const std::string& format = "Large Fine JPEG",
                       const std::string& flash = "Flash off",
                       const std::string& beep = "Beep on") {
    // The defaults agree with Block(): P, 1/60, 4.0, ISO 100, no compensation and beep on. A test
    // names just the settings that should differ.
    return MakeTree({
        {"shootingmode", {"AUTO", "P", "Tv", "Av", "M", "A-DEP", "Bulb", "Portrait"}, mode},
        {"shutterspeed",
         {"Bulb", "15", "8", "3.2", "1", "0.3", "1/4", "1/60", "1/250", "1/1000"},
         tv},
        {"aperture", {"2.0", "2.8", "4.0", "5.6", "8.0", "11"}, av},
        {"iso", {"50", "100", "125", "200", "400"}, iso},
        {"exposurecompensation", {"+2", "+1 1/2", "+1/3", "0", "-1/3", "-1 1/3", "-2"}, comp},
        {"imageformat",
         {"RAW", "Small Normal JPEG", "Small Fine JPEG", "Medium Normal JPEG", "Medium Fine JPEG",
          "Large Normal JPEG", "Large Fine JPEG"},
         format},
        {"flashmode", {"Flash off", "Flash on", "Flash auto"}, flash},
        {"beep", {"Beep off", "Beep on"}, beep},
    });
}

// A block as the program might have written it, before any camera is read. Exposure codes move by
// 8 for a full stop: ISO 0x48 is 100 and 0x58 is 400. Compensation runs downwards from 0x18, so
// 0x08 is (24 - 8) / 8 = +2. Fields not set here stay zero.
psReleaseParams Block() {
    psReleaseParams block{};
    block.nJpegQuality = psQuality::kFine;
    block.nImageFormat = psImageFormat::kJpeg;
    block.nShootingMode = block.nShootingMode2 = psShootingMode::kProgram;
    block.nZero7 = 1;
    block.nMacro = psMacro::kOff;
    block.nIso = 0x48;
    block.nAv = 0x28;
    block.nTv = 0x68;
    block.nExposureComp = block.nFlashComp = 0x18;
    block.nWhiteBalance = psWhiteBalance::kCloudy;
    // A marker in a byte without a known setting, to show that reading a camera leaves such bytes
    // as they were.
    block.reserved10[1] = 0x5A;
    return block;
}

std::string ValueOf(CameraWidget* root, const char* name) {
    // The placeholder turns a widget without text into a readable mismatch instead of an access to
    // an empty optional.
    return gpcam::WidgetText(gpcam::FindWidget(root, {name})).value_or("<none>");
}

// Names the widgets of CanonTree that carry the changed mark. A widget missing from the tree is
// skipped, so a smaller tree can be passed as well.
std::vector<std::string> ChangedWidgets(CameraWidget* root) {
    std::vector<std::string> changed;
    for (const char* name : {"shootingmode", "shutterspeed", "aperture", "iso",
                             "exposurecompensation", "imageformat", "flashmode", "beep"}) {
        CameraWidget* widget = gpcam::FindWidget(root, {name});
        if (widget != nullptr && gp_widget_changed(widget)) changed.push_back(name);
    }
    return changed;
}

TEST(GpReleaseParamsMap, ReadsTheCameraSettingsIntoTheBlock) {
    // The canon library's "Flash auto" is the byte 2 these cameras fire on.
    GpWidgetTree tree = CanonTree("Tv", "1/250", "5.6", "400", "-1 1/3", "Medium Normal JPEG",
                                  "Flash auto", "Beep off");
    // The block starts with values that differ from the tree's, so a field that is not read keeps
    // its old value and fails the check.
    psReleaseParams block = Block();
    gpcam::ReadReleaseParams(tree.get(), &block);
    EXPECT_EQ(block.nShootingMode, psShootingMode::kTv);
    // The mode is held twice in the block, and both copies must follow the camera.
    EXPECT_EQ(block.nShootingMode2, psShootingMode::kTv);
    EXPECT_EQ(block.nTv, 0x78);
    EXPECT_EQ(block.nAv, 0x30);
    EXPECT_EQ(block.nIso, 0x58);
    // 0x23 is 35, and (24 - 35) / 8 is -1.375, the code nearest to the label "-1 1/3".
    EXPECT_EQ(block.nExposureComp, 0x23);
    // One label, "Medium Normal JPEG", is split into size, quality and format.
    EXPECT_EQ(block.nImageSize, psImageSize::kMedium);
    EXPECT_EQ(block.nJpegQuality, psQuality::kNormal);
    EXPECT_EQ(block.nImageFormat, psImageFormat::kJpeg);
    EXPECT_EQ(block.nFlash, psFlash::kOn);
    EXPECT_EQ(block.nZero7, 0);
    // No widget holds these: they stay as written.
    EXPECT_EQ(block.nWhiteBalance, psWhiteBalance::kCloudy);
    EXPECT_EQ(block.nFlashComp, 0x18);
    EXPECT_EQ(block.reserved10[1], 0x5A);
}

TEST(GpReleaseParamsMap, ReadsRawAsTheRawCombination) {
    GpWidgetTree tree = CanonTree("P", "1/60", "4.0", "100", "0", "RAW");
    psReleaseParams block = Block();
    gpcam::ReadReleaseParams(tree.get(), &block);
    // The label "RAW" names neither size nor quality, so the reader has to fill in the fixed
    // combination: raw format, raw quality and large size.
    EXPECT_EQ(block.nImageFormat, psImageFormat::kRaw);
    EXPECT_EQ(block.nJpegQuality, psQuality::kRaw);
    EXPECT_EQ(block.nImageSize, psImageSize::kLarge);
}

TEST(GpReleaseParamsMap, KeepsWrittenValuesTheCameraShowsDifferently) {
    // ISO 125 and Bulb have no code in the block; Superfine shows as Fine.
    GpWidgetTree tree = CanonTree("M", "Bulb", "4.0", "125", "0", "Small Fine JPEG");
    psReleaseParams block = Block();
    // Size and quality are set to match the label "Small Fine JPEG", apart from Superfine, which
    // that menu cannot show. Reading must not lower it to Fine.
    block.nImageSize = psImageSize::kSmall;
    block.nJpegQuality = psQuality::kSuperfine;
    gpcam::ReadReleaseParams(tree.get(), &block);
    EXPECT_EQ(block.nIso, 0x48);
    EXPECT_EQ(block.nTv, 0x68);
    EXPECT_EQ(block.nJpegQuality, psQuality::kSuperfine);
    // The mode does have a code, so its change from Program proves that the read took place and
    // the fields above were kept on purpose.
    EXPECT_EQ(block.nShootingMode, psShootingMode::kManual);
}

TEST(GpReleaseParamsMap, SendingBackWhatWasReadChangesNothing) {
    GpWidgetTree tree = CanonTree("Av", "1/250", "2.8", "200", "+1/3", "Small Normal JPEG");
    psReleaseParams block = Block();
    gpcam::ReadReleaseParams(tree.get(), &block);
    // The same block serves as wanted and current, so no field differs. The flags are checked
    // besides the count, since a widget set to the value it already had would be needless traffic
    // to the camera.
    gpcam::GpApplyResult result = gpcam::ApplyReleaseParams(tree.get(), block, block);
    EXPECT_EQ(result.nChanged, 0);
    EXPECT_TRUE(result.notApplied.empty());
    EXPECT_TRUE(ChangedWidgets(tree.get()).empty());
}

TEST(GpReleaseParamsMap, SetsOnlyTheWidgetsOfChangedFields) {
    GpWidgetTree tree = CanonTree();
    psReleaseParams current = Block();
    gpcam::ReadReleaseParams(tree.get(), &current);
    // Starting from what was read keeps untouched fields equal on both sides, so just the edits
    // below count as changes.
    psReleaseParams wanted = current;
    wanted.nShootingMode = wanted.nShootingMode2 = psShootingMode::kManual;
    // 0x68 to 0x88 is 32 steps, or four stops: 1/60 becomes 1/1000.
    wanted.nTv = 0x88;            // 1/1000
    wanted.nAv = 0x38;            // 8.0
    wanted.nIso = 0x40;           // 50
    wanted.nExposureComp = 0x08;  // +2
    // Format and quality change together because they share one widget; the two fields count as a
    // single change.
    wanted.nImageFormat = psImageFormat::kRaw;
    wanted.nJpegQuality = psQuality::kRaw;
    wanted.nFlash = psFlash::kOn;
    wanted.nZero7 = 0;

    gpcam::GpApplyResult result = gpcam::ApplyReleaseParams(tree.get(), wanted, current);
    // Eight widgets from eleven edited fields: the two modes share one, and so do format and
    // quality, with one each for speed, aperture, ISO, compensation, flash and beep. That is nine
    // fields for the settings besides beep and its own, ten in total with none left over.
    EXPECT_EQ(result.nChanged, 8);
    EXPECT_TRUE(result.notApplied.empty());
    EXPECT_EQ(ValueOf(tree.get(), "shootingmode"), "M");
    EXPECT_EQ(ValueOf(tree.get(), "shutterspeed"), "1/1000");
    EXPECT_EQ(ValueOf(tree.get(), "aperture"), "8.0");
    EXPECT_EQ(ValueOf(tree.get(), "iso"), "50");
    EXPECT_EQ(ValueOf(tree.get(), "exposurecompensation"), "+2");
    EXPECT_EQ(ValueOf(tree.get(), "imageformat"), "RAW");
    EXPECT_EQ(ValueOf(tree.get(), "flashmode"), "Flash auto");  // writes 2
    EXPECT_EQ(ValueOf(tree.get(), "beep"), "Beep off");
}

TEST(GpReleaseParamsMap, ReportsWhatNoWidgetTakes) {
    GpWidgetTree tree = CanonTree();
    psReleaseParams current = Block();
    gpcam::ReadReleaseParams(tree.get(), &current);
    psReleaseParams wanted = current;
    wanted.nWhiteBalance = psWhiteBalance::kTungsten;
    wanted.nFlashComp = 0x10;
    wanted.nMacro = psMacro::kOn;
    wanted.nContrast = psTone::kHigh;
    wanted.nSaturation = psTone::kLow;
    wanted.nSharpness = psTone::kSharpnessHigh;
    // Unlike the fields above, this one has a widget in the tree; it fails because the code
    // matches no label.
    wanted.nTv = 0x21;  // a code without a shutter speed

    gpcam::GpApplyResult result = gpcam::ApplyReleaseParams(tree.get(), wanted, current);
    EXPECT_EQ(result.nChanged, 0);
    // The list is compared in order. It follows a fixed order of settings, not the order of the
    // edits, so shutter speed comes first although it was edited last.
    EXPECT_EQ(result.notApplied,
              (std::vector<std::string>{"shutter speed", "white balance", "flash compensation",
                                        "macro", "contrast", "saturation", "sharpness"}));
}

TEST(GpReleaseParamsMap, SuperfineFallsBackToFineWithANote) {
    GpWidgetTree tree = CanonTree();
    psReleaseParams current = Block();
    gpcam::ReadReleaseParams(tree.get(), &current);
    psReleaseParams wanted = current;
    // Size and quality go into one label. The size must still be applied when the quality has to
    // step down, giving "Medium Fine JPEG".
    wanted.nImageSize = psImageSize::kMedium;
    wanted.nJpegQuality = psQuality::kSuperfine;
    gpcam::GpApplyResult result = gpcam::ApplyReleaseParams(tree.get(), wanted, current);
    EXPECT_EQ(ValueOf(tree.get(), "imageformat"), "Medium Fine JPEG");
    // The entry is a note about a partial result: the widget was set, yet the user is told which
    // quality is really used.
    EXPECT_EQ(result.notApplied, (std::vector<std::string>{"Superfine quality (Fine used)"}));
}

TEST(GpReleaseParamsMap, BeepIsNeverReported) {
    // A tree without a beep widget. White balance or macro would be reported in this situation,
    // but a missing beep is passed over in silence.
    GpWidgetTree tree = MakeTree({{"iso", {"100", "200"}, "100"}});
    psReleaseParams current = Block();
    psReleaseParams wanted = current;
    wanted.nZero7 = 0;
    EXPECT_TRUE(gpcam::ApplyReleaseParams(tree.get(), wanted, current).notApplied.empty());
}

// Other camera libraries spell the same settings differently.
struct SpellingCase {
    // Name of the sole menu in the tree; it varies too, as with "aperture" and "f-number".
    const char* widget;
    std::vector<std::string> choices;
    // The edit made to the wanted block, as a function because the cases touch different fields,
    // sometimes two at once.
    std::function<void(psReleaseParams&)> change;
    const char* expected;
};

TEST(GpReleaseParamsMap, MatchesOtherSpellingsByValue) {
    // Labels are matched by value where they are numbers. Exposure code 0x13 is (24 - 19) / 8 =
    // 0.625, nearest to "0.7", and 0x70 is one stop slower than 1/250, which finds "1/128". Flash
    // kOn selects "On" here but "Flash auto" in the canon tree, so the choice depends on the
    // menu's labels.
    const SpellingCase cases[] = {
        {"aperture", {"f/2.8", "f/4", "f/5.6"}, [](psReleaseParams& b) { b.nAv = 0x30; }, "f/5.6"},
        {"f-number", {"f/2.8", "f/4", "f/5.6"}, [](psReleaseParams& b) { b.nAv = 0x30; }, "f/5.6"},
        {"shutterspeed",
         {"1/100", "1/128", "1/160"},
         [](psReleaseParams& b) { b.nTv = 0x70; },
         "1/128"},
        {"exposurecompensation",
         {"-0.7", "-0.3", "0", "0.3", "0.7"},
         [](psReleaseParams& b) { b.nExposureComp = 0x13; },
         "0.7"},
        {"iso", {"Auto", "100", "200", "400"}, [](psReleaseParams& b) { b.nIso = 0x58; }, "400"},
        {"autoexposuremode",
         {"Auto", "Program", "Manual"},
         [](psReleaseParams& b) { b.nShootingMode = b.nShootingMode2 = psShootingMode::kManual; },
         "Manual"},
        {"whitebalance",
         {"Auto", "Daylight", "Tungsten"},
         [](psReleaseParams& b) { b.nWhiteBalance = psWhiteBalance::kTungsten; },
         "Tungsten"},
        {"flashmode",
         {"Off", "On", "Auto"},
         [](psReleaseParams& b) { b.nFlash = psFlash::kOn; },
         "On"},
    };
    for (const SpellingCase& c : cases) {
        // The menu starts at its first label, which is not the expected one in these cases, so the
        // expected text can appear only if the widget was set.
        GpWidgetTree tree = MakeTree({{c.widget, c.choices, c.choices.front()}});
        psReleaseParams current = Block();
        // Block() holds Cloudy and Program, which these menus do not start with. Auto makes the
        // current block agree with the first label of the white balance and mode menus.
        current.nWhiteBalance = psWhiteBalance::kAuto;
        current.nShootingMode = current.nShootingMode2 = psShootingMode::kAuto;
        psReleaseParams wanted = current;
        c.change(wanted);
        gpcam::GpApplyResult result = gpcam::ApplyReleaseParams(tree.get(), wanted, current);
        EXPECT_EQ(ValueOf(tree.get(), c.widget), c.expected) << c.widget;
        // A single change also shows that the fields left alone did not touch the menu.
        EXPECT_EQ(result.nChanged, 1) << c.widget;
    }
}

}  // namespace
