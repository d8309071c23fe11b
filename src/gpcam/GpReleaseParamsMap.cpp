/*
 * Moves settings between the block and the widgets, driven by SettingTable, whose entries hold a
 * field's get and set, its widget names and its choices. Reading turns a widget's text into a code
 * with CodeFor; applying turns a changed code into a label with LabelFor. Both try labels before
 * numeric values. ReadSetting uses LabelFor too, to see whether block and camera already agree.
 */
#include "gpcam/GpReleaseParamsMap.h"

#include <strings.h>

#include <cmath>
#include <optional>

#include "gpcam/GpLabelNumber.h"
#include "gpcam/GpSettingTable.h"
#include "gpcam/GpWidgets.h"

namespace gpcam {

namespace {

CameraWidget* WidgetOf(CameraWidget* root, const GpSetting& setting) {
    // Names are tried in table order, and the first one that exists below the root wins.
    for (const char* name : setting.widgetNames)
        if (CameraWidget* widget = FindWidget(root, {name})) return widget;
    return nullptr;
}

const GpChoice* ChoiceOf(const GpSetting& setting, uint32_t code) {
    for (const GpChoice& choice : setting.choices)
        if (choice.code == code) return &choice;
    return nullptr;
}

bool SameLabel(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The widget value that sets `code`: a label of the code that the widget
// offers (exactly, then ignoring case), else the offered label nearest the
// code's value. A text widget takes the preferred label as it is.
std::optional<std::string> LabelFor(const GpSetting& setting, CameraWidget* widget, uint32_t code) {
    const GpChoice* choice = ChoiceOf(setting, code);
    if (choice == nullptr) return std::nullopt;
    std::vector<std::string> offered = WidgetChoices(widget);
    // No offered choices means free text: the first label that WidgetAccepts agrees to is used.
    if (offered.empty()) {
        for (const std::string& label : choice->labels)
            if (WidgetAccepts(widget, label)) return label;
        return std::nullopt;
    }
    for (const std::string& label : choice->labels)
        for (const std::string& option : offered)
            if (option == label) return option;
    // A separate pass, so an exact match on a later label beats a case variant of an earlier one.
    // The widget's own spelling is returned, not the table's.
    for (const std::string& label : choice->labels)
        for (const std::string& option : offered)
            if (SameLabel(option, label)) return option;
    // Matching by value needs a choice with a value and a positive tolerance. A choice of 0.008
    // then finds an offered "1/125", whatever its labels say.
    if (choice->value && setting.tolerance > 0) {
        int nearest = NearestLabel(offered, *choice->value, setting.tolerance, setting.bRelative);
        if (nearest >= 0) return offered[size_t(nearest)];
    }
    return std::nullopt;
}

// The code a widget's label stands for.
std::optional<uint32_t> CodeFor(const GpSetting& setting, const std::string& label) {
    for (const GpChoice& choice : setting.choices)
        for (const std::string& known : choice.labels)
            if (SameLabel(known, label)) return choice.code;
    std::optional<double> number = ParseLabelNumber(label);
    if (!number || setting.tolerance <= 0) return std::nullopt;
    std::optional<uint32_t> best;
    double bestDistance = 0;
    for (const GpChoice& choice : setting.choices) {
        if (!choice.value) continue;
        double distance = std::abs(*choice.value - *number);
        // A relative tolerance scales with the choice's value, not the label's, just as in
        // LabelFor, so both directions apply the same limit to the same pair.
        double allowed =
            setting.bRelative ? std::abs(*choice.value) * setting.tolerance : setting.tolerance;
        // On equal distances the choice listed first in the table stays.
        if (distance <= allowed && (!best || distance < bestDistance)) {
            best = choice.code;
            bestDistance = distance;
        }
    }
    return best;
}

void ReadSetting(const GpSetting& setting, CameraWidget* root, psReleaseParams* block) {
    CameraWidget* widget = WidgetOf(root, setting);
    std::optional<std::string> shown = WidgetText(widget);
    if (!shown) return;
    uint32_t written = setting.get(*block);
    // CodeFor returns a single code for a label, though several codes may lead to it. Asking first
    // what the block's code would set keeps that code when the widget already shows its label.
    std::optional<std::string> ours = LabelFor(setting, widget, written);
    // The fallback code counts as well: a block value the widget could take only through its
    // substitute is also left alone. A fallback of 0 means there is no substitute.
    if (!ours && setting.fallback != nullptr && setting.fallback(written) != 0)
        ours = LabelFor(setting, widget, setting.fallback(written));
    if (ours && *ours == *shown) return;
    if (std::optional<uint32_t> code = CodeFor(setting, *shown)) setting.set(*block, *code);
}

void ApplySetting(const GpSetting& setting, CameraWidget* root, uint32_t code,
                  GpApplyResult* result) {
    CameraWidget* widget = WidgetOf(root, setting);
    std::optional<std::string> label;
    if (widget != nullptr) label = LabelFor(setting, widget, code);
    // The substitute is tried only after the code itself found no label. Its note is added only if
    // the substitute fits; otherwise the setting's name is reported below, unless the setting is
    // silent.
    if (!label && widget != nullptr && setting.fallback != nullptr && setting.fallback(code) != 0) {
        label = LabelFor(setting, widget, setting.fallback(code));
        if (label) result->notApplied.push_back(setting.pszFallbackNote);
    }
    if (!label) {
        if (!setting.bSilent) result->notApplied.push_back(setting.pszName);
        return;
    }
    // Counts only the calls for which SetWidgetText returned true.
    if (SetWidgetText(widget, *label)) ++result->nChanged;
}

}  // namespace

void ReadReleaseParams(CameraWidget* root, psReleaseParams* block) {
    for (const GpSetting& setting : SettingTable()) ReadSetting(setting, root, block);
}

GpApplyResult ApplyReleaseParams(CameraWidget* root, const psReleaseParams& wanted,
                                 const psReleaseParams& current) {
    GpApplyResult result;
    for (const GpSetting& setting : SettingTable()) {
        uint32_t code = setting.get(wanted);
        // Compares field by field through the table, so a difference in bytes that no entry reads
        // sets nothing.
        if (code == setting.get(current)) continue;
        ApplySetting(setting, root, code, &result);
    }
    return result;
}

}  // namespace gpcam
