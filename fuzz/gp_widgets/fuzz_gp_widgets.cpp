// Any bytes as what a camera library reports, through the libgphoto2
// backend's mapping, with no camera: a configuration tree (menus, radio
// buttons, texts, toggles, ranges under any names, with any labels and
// values) read into the settings block, the zoom word and the identity
// texts, and written back from a wanted block; or a captured file's path
// and a picture's bytes through the sink a transfer writes into.
//
// Checked besides surviving: every field read holds its old value or one of
// its setting's codes; reading is repeatable, and gives the same block when
// the caller's locale writes a decimal comma; a setting written reads back
// as written unless it was reported not applied, and the report names only
// settings; the zoom word's position and maximum fit its 16-bit halves, the
// position never past the maximum; texts fit their fields without a partial
// UTF-8 character and are shown without control characters; a path is read
// no further than its fields; a sink receives exactly the picture's bytes,
// in order, in chunks it can take, is closed once it was opened, and sees
// no progress above 100.
#include <gphoto2/gphoto2-widget.h>
#include <strings.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "gpcam/GpCameraFiles.h"
#include "gpcam/GpCameraText.h"
#include "gpcam/GpReleaseParamsMap.h"
#include "gpcam/GpSettingTable.h"
#include "gpcam/GpSinkWriter.h"
#include "gpcam/GpWidgets.h"
#include "gpcam/GpZoom.h"
#include "psdkinc/psControl.h"
#include "psdkinc/psRecords.h"
#include "support/CCommaDecimalLocale.h"

namespace {

using namespace gpcam;

#define CHECK(condition)                    \
    do {                                    \
        if (!(condition)) __builtin_trap(); \
    } while (0)

// Reads the input front to back; past its end every read gives zeros.
class CInput {
public:
    CInput(const uint8_t* data, size_t size) : m_pData(data), m_nLeft(size) {}
    bool Empty() const { return m_nLeft == 0; }
    size_t Left() const { return m_nLeft; }
    const uint8_t* Rest() const { return m_pData; }
    uint8_t Byte() {
        if (m_nLeft == 0) return 0;
        --m_nLeft;
        return *m_pData++;
    }
    // Little-endian.
    uint16_t Word() {
        const uint8_t low = Byte();
        return uint16_t(low | Byte() << 8);
    }
    void Bytes(void* out, size_t size) {
        std::memset(out, 0, size);
        const size_t taken = std::min(size, m_nLeft);
        if (taken > 0) std::memcpy(out, m_pData, taken);
        m_pData += taken;
        m_nLeft -= taken;
    }
    std::string Text(size_t size) {
        std::string text(std::min(size, m_nLeft), '\0');
        Bytes(text.data(), text.size());
        return text;
    }
    float Float() {
        float value = 0;
        Bytes(&value, sizeof value);
        return value;
    }

private:
    const uint8_t* m_pData;
    size_t m_nLeft;
};

// The names and labels the mapping looks for, so that short inputs reach
// matches; anything else comes from the input itself.
struct CKnown {
    std::vector<std::string> names{"zoom", "ownername", "artist", "firmwareversion"};
    std::vector<std::string> labels;
    std::set<std::string> reported;  // what a not-applied report may say
    CKnown() {
        for (const GpSetting& setting : SettingTable()) {
            for (const char* name : setting.widgetNames) names.emplace_back(name);
            for (const GpChoice& choice : setting.choices)
                for (const std::string& label : choice.labels) labels.push_back(label);
            reported.insert(setting.pszName);
            if (setting.pszFallbackNote != nullptr) reported.insert(setting.pszFallbackNote);
        }
        for (const char* extra : {"f/2.8", "F4", "0.008s", "1 2/3", "+1.7", "30\"", "Auto"})
            labels.emplace_back(extra);
    }
};

const CKnown& Known() {
    static const CKnown known;
    return known;
}

std::string Label(CInput& in) {
    const uint8_t selector = in.Byte();
    const std::vector<std::string>& labels = Known().labels;
    if (selector == 0xFF) return labels[(0x80u + in.Byte()) % labels.size()];
    if (selector & 0x80) return labels[(selector & 0x7Fu) % labels.size()];
    return in.Text(selector);
}

std::string Name(CInput& in) {
    const uint8_t selector = in.Byte();
    const std::vector<std::string>& names = Known().names;
    if (selector < names.size()) return names[selector];
    return in.Text(selector - names.size());
}

// One widget from the input, appended to `parent`; a section becomes the
// parent of the widgets after it.
void AddWidget(CInput& in, CameraWidget* root, CameraWidget** parent) {
    static const CameraWidgetType kTypes[] = {GP_WIDGET_SECTION, GP_WIDGET_MENU,   GP_WIDGET_RADIO,
                                              GP_WIDGET_TEXT,    GP_WIDGET_TOGGLE, GP_WIDGET_RANGE};
    const CameraWidgetType type = kTypes[in.Byte() % std::size(kTypes)];
    const std::string name = Name(in);
    CameraWidget* widget = nullptr;
    if (gp_widget_new(type, name.c_str(), &widget) != GP_OK) return;
    gp_widget_set_name(widget, name.c_str());
    if (type == GP_WIDGET_SECTION) {
        gp_widget_append(root, widget);
        *parent = widget;
        return;
    }
    if (type == GP_WIDGET_MENU || type == GP_WIDGET_RADIO) {
        std::vector<std::string> choices(in.Byte() % 24);
        for (std::string& choice : choices) {
            choice = Label(in);
            gp_widget_add_choice(widget, choice.c_str());
        }
        const uint8_t pick = in.Byte();
        const std::string value = pick < choices.size() ? choices[pick] : Label(in);
        gp_widget_set_value(widget, value.c_str());
    } else if (type == GP_WIDGET_TEXT) {
        const std::string value = Label(in);
        gp_widget_set_value(widget, value.c_str());
    } else if (type == GP_WIDGET_TOGGLE) {
        int value = static_cast<int8_t>(in.Byte());
        gp_widget_set_value(widget, &value);
    } else {
        const float minimum = in.Float(), maximum = in.Float(), increment = in.Float();
        float value = in.Float();
        gp_widget_set_range(widget, minimum, maximum, increment);
        gp_widget_set_value(widget, &value);
    }
    gp_widget_set_changed(widget, 0);
    gp_widget_append(*parent, widget);
}

bool IsCodeOf(const GpSetting& setting, uint32_t code) {
    for (const GpChoice& choice : setting.choices)
        if (choice.code == code) return true;
    return false;
}

void CheckRead(CameraWidget* root, const psReleaseParams& before, bool commaLocale) {
    psReleaseParams after = before;
    ReadReleaseParams(root, &after);
    for (const GpSetting& setting : SettingTable()) {
        const uint32_t code = setting.get(after);
        CHECK(code == setting.get(before) || IsCodeOf(setting, code));
    }
    psReleaseParams again = after;
    ReadReleaseParams(root, &again);
    CHECK(std::memcmp(&again, &after, sizeof after) == 0);
    if (!commaLocale) return;
    CCommaDecimalLocale comma;
    if (!comma.Active()) return;
    psReleaseParams there = before;
    ReadReleaseParams(root, &there);
    CHECK(std::memcmp(&there, &after, sizeof after) == 0);
}

void CheckApply(CameraWidget* root, const psReleaseParams& wanted, const psReleaseParams& before) {
    psReleaseParams current = before;
    ReadReleaseParams(root, &current);
    const GpApplyResult applied = ApplyReleaseParams(root, wanted, current);
    CHECK(applied.nChanged >= 0 && size_t(applied.nChanged) <= SettingTable().size());
    std::set<std::string> notApplied(applied.notApplied.begin(), applied.notApplied.end());
    for (const std::string& name : notApplied) CHECK(Known().reported.count(name) == 1);
    psReleaseParams readBack = wanted;
    ReadReleaseParams(root, &readBack);
    for (const GpSetting& setting : SettingTable()) {
        const uint32_t code = setting.get(wanted);
        if (setting.bSilent || code == setting.get(current) || notApplied.count(setting.pszName))
            continue;
        CHECK(setting.get(readBack) == code);
    }
}

void CheckZoomState(const GpZoomState& zoom) {
    CHECK(zoom.nMaximum <= kMaxZoomPosition && zoom.nPosition <= kMaxZoomPosition);
    CHECK(zoom.nMaximum == 0 || zoom.nPosition <= zoom.nMaximum);
    const uint32_t word = psZoom::Make(zoom.nMaximum, zoom.nPosition);
    CHECK(psZoom::Maximum(word) == zoom.nMaximum && psZoom::Position(word) == zoom.nPosition);
}

void CheckZoom(CameraWidget* root, uint32_t modelMaximum, uint32_t position) {
    if (std::optional<GpZoomState> zoom = ReadZoom(root, modelMaximum)) CheckZoomState(*zoom);
    bool changed = false;
    if (WriteZoom(root, position, modelMaximum, &changed) && changed) {
        std::optional<GpZoomState> zoom = ReadZoom(root, modelMaximum);
        CHECK(zoom.has_value());
        CheckZoomState(*zoom);
    }
}

void CheckFieldText(const std::string& text, size_t capacity) {
    std::vector<char> field(capacity, 'x');
    CopyToField(text, field.data(), capacity);
    const size_t length = strnlen(field.data(), capacity);
    CHECK(length < capacity);
    CHECK(text.compare(0, length, field.data(), length) == 0);
    CHECK(length == std::min(text.size(), capacity - 1) || IsUtf8(text));
    if (IsUtf8(text)) CHECK(IsUtf8(std::string_view(field.data(), length)));
}

void CheckTexts(CameraWidget* root) {
    for (const char* name : {"ownername", "firmwareversion"}) {
        std::optional<std::string> text = WidgetText(FindWidget(root, {name}));
        if (!text) continue;
        CheckFieldText(*text, sizeof psIdentity{}.szOwner);
        CheckFieldText(*text, sizeof psIdentity{}.szModelName);
        const std::string shown = ShownText(*text);
        CHECK(shown.size() == text->size());
        for (size_t i = 0; i < shown.size(); ++i) {
            const auto byte = static_cast<unsigned char>(shown[i]);
            CHECK(byte >= 0x20 && byte != 0x7F);
            CHECK(shown[i] == (*text)[i] || shown[i] == '?');
        }
    }
}

void FuzzWidgets(CInput& in) {
    psReleaseParams before, wanted;
    in.Bytes(&before, sizeof before);
    in.Bytes(&wanted, sizeof wanted);
    const uint8_t flags = in.Byte();
    const uint32_t modelMaximum = in.Word();
    const uint32_t position = in.Word();

    CameraWidget* window = nullptr;
    if (gp_widget_new(GP_WIDGET_WINDOW, "Camera and Driver Configuration", &window) != GP_OK)
        return;
    GpWidgetTree tree(window);
    CameraWidget* parent = window;
    for (int count = 0; !in.Empty() && count < 64; ++count) AddWidget(in, window, &parent);

    CheckRead(window, before, (flags & 1) != 0);
    CheckTexts(window);
    CheckZoom(window, modelMaximum, position);
    CheckApply(window, wanted, before);
}

// A sink that takes what the input lets it: opening, each write and closing
// may fail, a write may take fewer bytes than offered.
struct CSink {
    pslStream stream{};
    CInput* pInput = nullptr;
    std::vector<uint8_t> received;
    int nOpened = 0, nClosed = 0;
    uint32_t nLastProgress = 0;
    bool bOpen = false;
    bool bOpenedOk = false;

    static CSink* Of(pslStream* s) { return static_cast<CSink*>(s->pContext); }
    static psResult Outcome(CInput& in) { return in.Byte() == 0xEE ? 0x55u : 0u; }
    static void Open(pslStream* s, uint32_t, psResult* result) {
        CSink* sink = Of(s);
        ++sink->nOpened;
        *result = Outcome(*sink->pInput);
        sink->bOpen = sink->bOpenedOk = *result == 0;
    }
    static void Close(pslStream* s, psResult* result) {
        CSink* sink = Of(s);
        ++sink->nClosed;
        sink->bOpen = false;
        *result = Outcome(*sink->pInput);
    }
    static void Write(pslStream* s, const void* buffer, uint32_t* size, psResult* result) {
        CSink* sink = Of(s);
        CHECK(sink->bOpen && *size > 0 && *size <= 65535);
        const uint8_t choice = sink->pInput->Byte();
        *result = choice == 0xEE ? 0x66u : 0u;
        if (choice == 0xDD) *size /= 2;
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        sink->received.insert(sink->received.end(), bytes, bytes + *size);
    }
    static void Progress(pslStream* s, uint32_t percent, psResult* result) {
        CSink* sink = Of(s);
        CHECK(percent <= 100);
        sink->nLastProgress = percent;
        *result = 0;
    }
};

void FuzzFiles(CInput& in) {
    CameraFilePath path;
    in.Bytes(&path, sizeof path);
    const GpCameraPath read = PathOf(path);
    CHECK(read.strFolder.size() <= sizeof path.folder && read.strName.size() <= sizeof path.name);
    CHECK(read.strFolder.find('\0') == std::string::npos);
    CHECK(read.strName.find('\0') == std::string::npos);
    CHECK(std::memcmp(read.strName.data(), path.name, read.strName.size()) == 0);
    const bool raw = read.strName.size() > 4 &&
                     strcasecmp(read.strName.c_str() + read.strName.size() - 4, ".crw") == 0;
    CHECK(IsRawName(read.strName) == raw);
    CHECK(MaxBytesOf(CameraFileType(in.Byte() % 8)) <= kMaxPictureBytes);

    const uint8_t mode = in.Byte();
    const uint16_t asked = in.Word();
    const size_t length = std::min<size_t>(in.Left(), asked);
    const std::vector<uint8_t> picture(in.Rest(), in.Rest() + length);
    std::vector<uint8_t> bytes = picture;
    // Long pictures from short inputs: repeated, so several chunks go out.
    for (int i = 0; i < (mode >> 4) && !picture.empty(); ++i)
        bytes.insert(bytes.end(), picture.begin(), picture.end());
    CInput behaviour(in.Rest() + length, in.Left() - length);
    CSink sink;
    sink.pInput = &behaviour;
    sink.stream.pContext = &sink;
    sink.stream.nProgressMode = static_cast<uint16_t>(mode & 3);
    sink.stream.Open = CSink::Open;
    sink.stream.Close = CSink::Close;
    sink.stream.Write = CSink::Write;
    sink.stream.Progress = CSink::Progress;
    CHECK(IsWritableSink(&sink.stream));
    const psResult result = WriteToSink(&sink.stream, bytes);
    CHECK(sink.nOpened == 1 && sink.nClosed == (sink.bOpenedOk ? 1 : 0));
    CHECK(sink.received.size() <= bytes.size());
    CHECK(std::equal(sink.received.begin(), sink.received.end(), bytes.begin()));
    if (result == 0) {
        CHECK(sink.nClosed == 1 && sink.received == bytes);
        if (mode % 4 != psProgressMode::kNone) CHECK(sink.nLastProgress == 100);
    }
}

}  // namespace

// A comma locale may have to be generated first (localedef takes seconds):
// done once here, before the inputs are timed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    CCommaDecimalLocale comma;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CInput in(data, size);
    if (in.Byte() & 1)
        FuzzFiles(in);
    else
        FuzzWidgets(in);
    return 0;
}
