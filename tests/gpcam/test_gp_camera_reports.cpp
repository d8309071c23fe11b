// What a camera library reports, taken no further than the program can
// trust it: zoom positions past the lens or the zoom word, numbers in labels
// whatever the caller's locale, file paths without their NULs, texts cut for
// fixed fields and shown without control characters.
#include <gphoto2/gphoto2-widget.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "gpcam/GpCameraFiles.h"
#include "gpcam/GpCameraText.h"
#include "gpcam/GpLabelNumber.h"
#include "gpcam/GpReleaseParamsMap.h"
#include "gpcam/GpWidgets.h"
#include "gpcam/GpZoom.h"
#include "support/CCommaDecimalLocale.h"

namespace {

using gpcam::GpWidgetTree;

GpWidgetTree Window() {
    CameraWidget* window = nullptr;
    gp_widget_new(GP_WIDGET_WINDOW, "Camera and Driver Configuration", &window);
    return GpWidgetTree(window);
}

CameraWidget* Add(CameraWidget* root, CameraWidgetType type, const char* name) {
    CameraWidget* widget = nullptr;
    gp_widget_new(type, name, &widget);
    gp_widget_set_name(widget, name);
    gp_widget_append(root, widget);
    return widget;
}

GpWidgetTree TextZoom(const char* shown) {
    GpWidgetTree tree = Window();
    gp_widget_set_value(Add(tree.get(), GP_WIDGET_TEXT, "zoom"), shown);
    return tree;
}

GpWidgetTree RangeZoom(float maximum, float value) {
    GpWidgetTree tree = Window();
    CameraWidget* zoom = Add(tree.get(), GP_WIDGET_RANGE, "zoom");
    gp_widget_set_range(zoom, 0, maximum, 1);
    gp_widget_set_value(zoom, &value);
    return tree;
}

TEST(GpCameraReportsTest, ZoomIsHeldWithinTheLensAndTheZoomWord) {
    const float kHuge = 1e30f, kInfinite = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        GpWidgetTree tree;
        uint32_t modelMaximum;
        uint32_t position, maximum;
    };
    Case cases[] = {
        {"text past the model's lens", TextZoom("70000"), 40, 40, 40},
        {"text at the word's end, model unknown", TextZoom("4294967296"), 0, 0xFFFF, 0},
        {"range past its own maximum", RangeZoom(100, 250), 40, 100, 100},
        {"range wider than the word", RangeZoom(kHuge, 70000), 40, 0xFFFF, 0xFFFF},
        {"range without end", RangeZoom(kInfinite, 12), 40, 12, 0xFFFF},
        {"model maximum wider than the word", TextZoom("90000"), 0x20000, 0xFFFF, 0xFFFF},
    };
    for (Case& c : cases) {
        std::optional<gpcam::GpZoomState> zoom = gpcam::ReadZoom(c.tree.get(), c.modelMaximum);
        ASSERT_TRUE(zoom.has_value()) << c.what;
        EXPECT_EQ(zoom->nPosition, c.position) << c.what;
        EXPECT_EQ(zoom->nMaximum, c.maximum) << c.what;
    }
}

// A zoom menu whose label nearest the wide end lies just below 0: what is
// written there reads back as the wide end, not as no zoom at all.
TEST(GpCameraReportsTest, AZoomLabelJustBelowZeroReadsBackAsTheWideEnd) {
    GpWidgetTree tree = Window();
    CameraWidget* zoom = Add(tree.get(), GP_WIDGET_MENU, "zoom");
    for (const char* label : {"-0.4", "5", "10"}) gp_widget_add_choice(zoom, label);
    gp_widget_set_value(zoom, "5");
    bool changed = false;
    ASSERT_TRUE(gpcam::WriteZoom(tree.get(), 0, 10, &changed));
    EXPECT_TRUE(changed);
    std::optional<gpcam::GpZoomState> read = gpcam::ReadZoom(tree.get(), 10);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->nPosition, 0u);
    gp_widget_set_value(zoom, "-0.6");
    EXPECT_FALSE(gpcam::ReadZoom(tree.get(), 10).has_value());
}

TEST(GpCameraReportsTest, NumbersReadAndWriteWithAPointInACommaLocale) {
    // The block as read in the "C" locale, against the same tree read while
    // the caller's locale writes a decimal comma.
    GpWidgetTree tree = Window();
    CameraWidget* av = Add(tree.get(), GP_WIDGET_RANGE, "aperture");
    gp_widget_set_range(av, 2.0f, 8.0f, 0.1f);
    float f = 5.6f;
    gp_widget_set_value(av, &f);
    CameraWidget* tv = Add(tree.get(), GP_WIDGET_MENU, "shutterspeed");
    for (const char* label : {"0.3", "0.5", "1/4", "1/60"}) gp_widget_add_choice(tv, label);
    gp_widget_set_value(tv, "0.5");
    psReleaseParams inC{};
    gpcam::ReadReleaseParams(tree.get(), &inC);

    CCommaDecimalLocale comma;
    if (!comma.Active()) GTEST_SKIP() << comma.Why();
    EXPECT_EQ(gpcam::ParseLabelNumber("2.8"), 2.8);
    EXPECT_EQ(gpcam::ParseLabelNumber("+1 2/3"), 1.0 + 2.0 / 3.0);
    EXPECT_EQ(gpcam::WidgetText(av), "5.6");
    EXPECT_TRUE(gpcam::WidgetAccepts(av, "2.5"));
    EXPECT_TRUE(gpcam::WidgetAccepts(av, "+4"));
    EXPECT_FALSE(gpcam::WidgetAccepts(av, "2,5"));
    EXPECT_EQ(gpcam::NumberText(0.3), "0.3");
    psReleaseParams inComma{};
    gpcam::ReadReleaseParams(tree.get(), &inComma);
    EXPECT_EQ(std::memcmp(&inC, &inComma, sizeof inC), 0);
    EXPECT_NE(inC.nAv, 0);
    EXPECT_NE(inC.nTv, 0);
}

TEST(GpCameraReportsTest, ACapturedPathIsReadNoFurtherThanItsFields) {
    CameraFilePath path;
    std::memset(path.name, 'N', sizeof path.name);
    std::memset(path.folder, 'F', sizeof path.folder);
    gpcam::GpCameraPath read = gpcam::PathOf(path);
    EXPECT_EQ(read.strName, std::string(sizeof path.name, 'N'));
    EXPECT_EQ(read.strFolder, std::string(sizeof path.folder, 'F'));

    std::strcpy(path.name, "IMG_0042.crw");
    std::strcpy(path.folder, "/DCIM/100CANON");
    read = gpcam::PathOf(path);
    EXPECT_EQ(read.strName, "IMG_0042.crw");
    EXPECT_EQ(read.strFolder, "/DCIM/100CANON");
    EXPECT_TRUE(gpcam::IsRawName(read.strName));
    EXPECT_FALSE(gpcam::IsRawName(".CRW"));
    EXPECT_FALSE(gpcam::IsRawName("IMG_0042.JPG"));
}

TEST(GpCameraReportsTest, TextsFitTheirFieldsAndShowNoControlCharacters) {
    struct Case {
        std::string text;
        size_t capacity;
        std::string field;
    };
    const Case cases[] = {
        {"Canon PowerShot G2", 32, "Canon PowerShot G2"},
        {"J\xC3\xBCrgen", 3, "J"},                        // not half of the ü
        {"J\xC3\xBCrgen", 4, "J\xC3\xBC"},                // the ü whole
        {"\xE2\x82\xAC\xE2\x82\xAC", 6, "\xE2\x82\xAC"},  // one euro sign, not one and two thirds
        {"J\xFCrgen M\xFCller", 6, "J\xFCrge"},           // Latin-1: cut at the field's end
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        char field[40];
        std::memset(field, 'x', sizeof field);
        gpcam::CopyToField(c.text, field, c.capacity);
        EXPECT_EQ(std::string(field), c.field) << c.text << " in " << c.capacity;
    }
    EXPECT_EQ(gpcam::ShownText("IMG\x1b[2J\r\n0001.JPG\x7f"), "IMG?[2J??0001.JPG?");
    EXPECT_EQ(gpcam::ShownText("M\xC3\xBCller"), "M\xC3\xBCller");
}

}  // namespace
