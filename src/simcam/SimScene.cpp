#include "simcam/SimScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace simcam {

namespace {

struct Rgb {
    float r, g, b;
};

constexpr float kAspect = 4.0f / 3.0f;
constexpr float kCentreX = 0.0f;  // the frame zooms in on the grey card
constexpr float kCentreY = 0.04f;
constexpr double kSensorWidthMm = 7.18;  // a 1/1.8" sensor
constexpr unsigned kMostBands = 16;      // threads that draw one picture

enum class ShapeKind { Box, Circle };

// A shape of the scene in scene units: x from -4/3 to 4/3 and y from -1
// (top) to 1 (bottom) at the widest zoom.
struct Shape {
    ShapeKind kind;
    float cx, cy;  // centre
    float hx, hy;  // half sizes (a circle uses hx as its radius)
    Rgb colour;    // reflectance
    float fDistanceM;
    bool bShaded;  // lit from above (the ball)
};

Shape Box(float left, float top, float right, float bottom, Rgb colour, float distance) {
    return {ShapeKind::Box,     (left + right) / 2,
            (top + bottom) / 2, (right - left) / 2,
            (bottom - top) / 2, colour,
            distance,           false};
}

Shape Circle(float cx, float cy, float radius, Rgb colour, float distance, bool shaded = false) {
    return {ShapeKind::Circle, cx, cy, radius, radius, colour, distance, shaded};
}

const float kHouseM = 18, kTreeM = 14, kBoxM = 9, kBallM = 7;
const float kCardM = float(kMainSubjectM), kFlowerM = float(kCloseSubjectM);

// Far to near, so nearer shapes cover farther ones.
const std::vector<Shape>& SceneShapes() {
    static const std::vector<Shape> shapes = {
        Box(0.36f, -0.20f, 0.99f, -0.12f, {0.16f, 0.10f, 0.09f}, kHouseM),  // roof
        Box(0.40f, -0.12f, 0.95f, 0.217f, {0.55f, 0.12f, 0.08f}, kHouseM),  // walls
        Box(0.46f, -0.06f, 0.56f, 0.04f, {0.80f, 0.75f, 0.40f}, kHouseM),   // windows
        Box(0.79f, -0.06f, 0.89f, 0.04f, {0.80f, 0.75f, 0.40f}, kHouseM),
        Box(0.63f, 0.05f, 0.72f, 0.217f, {0.20f, 0.11f, 0.05f}, kHouseM),    // door
        Box(-0.88f, 0.0f, -0.82f, 0.264f, {0.20f, 0.12f, 0.06f}, kTreeM),    // trunk
        Circle(-0.85f, -0.15f, 0.26f, {0.06f, 0.20f, 0.05f}, kTreeM),        // crown
        Box(-0.50f, 0.22f, -0.30f, 0.383f, {0.75f, 0.60f, 0.08f}, kBoxM),    // yellow box
        Circle(0.26f, 0.40f, 0.08f, {0.08f, 0.15f, 0.65f}, kBallM, true),    // blue ball
        Box(-0.012f, 0.18f, 0.012f, 0.55f, {0.05f, 0.05f, 0.05f}, kCardM),   // card stand
        Box(-0.12f, -0.08f, 0.12f, 0.12f, {0.18f, 0.18f, 0.18f}, kCardM),    // grey card
        Box(-0.12f, 0.12f, -0.072f, 0.18f, {0.85f, 0.85f, 0.85f}, kCardM),   // chart: white
        Box(-0.072f, 0.12f, -0.024f, 0.18f, {0.03f, 0.03f, 0.03f}, kCardM),  // black
        Box(-0.024f, 0.12f, 0.024f, 0.18f, {0.45f, 0.05f, 0.05f}, kCardM),   // red
        Box(0.024f, 0.12f, 0.072f, 0.18f, {0.08f, 0.35f, 0.08f}, kCardM),    // green
        Box(0.072f, 0.12f, 0.12f, 0.18f, {0.05f, 0.08f, 0.40f}, kCardM),     // blue
        Box(-1.01f, 0.70f, -0.99f, 1.10f, {0.10f, 0.30f, 0.06f}, kFlowerM),  // flower stem
        Circle(-1.0f, 0.70f, 0.17f, {0.70f, 0.10f, 0.50f}, kFlowerM),        // petals
        Circle(-1.0f, 0.70f, 0.06f, {0.90f, 0.70f, 0.10f}, kFlowerM),        // heart
    };
    return shapes;
}

const Shape& GreyCard() {
    return SceneShapes()[10];
}
const Shape& FlowerPetals() {
    return SceneShapes()[17];
}

struct Cloud {
    float cx, cy, rx, ry;
};
const std::array<Cloud, 3> kClouds = {
    {{-0.5f, -0.70f, 0.35f, 0.10f}, {0.30f, -0.55f, 0.28f, 0.08f}, {0.95f, -0.80f, 0.30f, 0.09f}}};

float Horizon(float x) {
    float t = (x - 0.9f) / 0.6f;
    return 0.05f - 0.06f * std::exp(-t * t);
}

float GroundDistance(float belowHorizon) {
    return 3.0f / std::max(belowHorizon, 0.01f);
}

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float Hash01(int32_t x, int32_t y) {
    return float(Hash(uint32_t(x) * 0x9E3779B1u ^ Hash(uint32_t(y)))) / 4294967296.0f;
}

float ValueNoise(float x, float y) {
    float fx = std::floor(x), fy = std::floor(y);
    int32_t ix = int32_t(fx), iy = int32_t(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    float a = Hash01(ix, iy), b = Hash01(ix + 1, iy);
    float c = Hash01(ix, iy + 1), d = Hash01(ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Approximate colour of black-body light (after Tanner Helland), 0..1.
Rgb LightColour(double kelvin) {
    double t = kelvin / 100.0;
    double r = t <= 66 ? 255 : 329.698727446 * std::pow(t - 60, -0.1332047592);
    double g = t <= 66 ? 99.4708025861 * std::log(t) - 161.1195681661
                       : 288.1221695283 * std::pow(t - 60, -0.0755148492);
    double b = t >= 66 ? 255 : t <= 19 ? 0 : 138.5177312231 * std::log(t - 10) - 305.0447927307;
    auto unit = [](double v) { return float(std::clamp(v, 1.0, 255.0) / 255.0); };
    return {unit(r), unit(g), unit(b)};
}

double PresetKelvin(uint8_t whiteBalance) {
    switch (whiteBalance) {
        case psWhiteBalance::kDaylight:
            return 5200;
        case psWhiteBalance::kCloudy:
            return 6000;
        case psWhiteBalance::kTungsten:
            return 3200;
        case psWhiteBalance::kFluorescent:
            return 4000;
        case psWhiteBalance::kFlash:
            return 5900;
        default:
            return kSceneLightKelvin;  // Auto neutralises the scene's light
    }
}

// What the white balance does to the scene's light, at constant brightness.
Rgb WhiteBalanceGains(uint8_t whiteBalance) {
    Rgb light = LightColour(kSceneLightKelvin);
    Rgb preset = LightColour(PresetKelvin(whiteBalance));
    Rgb gains = {light.r / preset.r, light.g / preset.g, light.b / preset.b};
    if (whiteBalance == psWhiteBalance::kFluorescent) gains.g *= 0.94f;  // a touch of magenta
    float luma = 0.299f * gains.r + 0.587f * gains.g + 0.114f * gains.b;
    return {gains.r / luma, gains.g / luma, gains.b / luma};
}

// The tone curve, indexed by the square root of the linear value (0..4), so
// shadows get as many steps as highlights.
constexpr int kToneSteps = 4096;
constexpr float kToneMax = 4.0f;

std::vector<uint8_t> ToneCurve(int contrast) {
    double slope = contrast > 0 ? 1.25 : contrast < 0 ? 0.8 : 1.0;
    std::vector<uint8_t> lut(kToneSteps);
    for (int i = 0; i < kToneSteps; ++i) {
        double root = double(i) / (kToneSteps - 1);
        double x = root * root * kToneMax;
        double y = std::pow(std::min(1.0, x / (1.0 + x * 0.25) * 1.25), 1.0 / 2.2);
        y = 0.5 + (y - 0.5) * slope;
        lut[i] = uint8_t(std::lround(std::clamp(y, 0.0, 1.0) * 255.0));
    }
    return lut;
}

// What a render depends on: the shot's settings that reach the picture,
// and nothing else (not the time it was taken, not its owner), so two shots
// with equal settings share a picture.
struct SceneSettings {
    const SimModel* pModel;
    double dFocalMm, dGain, dFNumber, dSubjectDistanceM;
    uint8_t nWhiteBalance;
    bool bFlash;
    int nFlashCompThirds, nSharpness, nSaturation, nContrast, nIso;

    bool operator==(const SceneSettings&) const = default;
};

SceneSettings SettingsOf(const SimShot& shot) {
    return {shot.pModel,      shot.dFocalMm,          ExposureGain(shot),
            shot.dFNumber,    shot.dSubjectDistanceM, shot.nWhiteBalance,
            shot.bFlash,      shot.nFlashCompThirds,  shot.nSharpness,
            shot.nSaturation, shot.nContrast,         shot.nIso};
}

// A range of pixel indices along one axis, [nFirst, nEnd).
struct PixelSpan {
    int nFirst = 0, nEnd = 0;
    bool Contains(int i) const { return i >= nFirst && i < nEnd; }
};

// Everything one render needs, worked out once.
struct RenderPlan {
    int nWidth, nHeight;
    float fZoom;
    float fPixel;  // scene units per pixel
    float fGain;
    Rgb wb;
    float fFlashAt1m;  // flash light at 1 m, 0 when it does not fire
    float fEdgePx;
    float fTexture;
    float fSaturation;
    float fNoise;  // uniform noise half-width in 8-bit levels
    // The noise for each of the 1024 values of a pixel's 10-bit hash.
    std::array<float, 1024> noise;
    double dFocalMm, dFocusMm, dFNumber;
    double dBlurScale;  // the part of the circle of confusion that is the same at every distance
    std::vector<uint8_t> tone;
    std::vector<float> shapeSigma;  // per shape, scene units
    float fSkySigma;
    // Per column: its scene x, 25 x (the grass texture's scale) and the
    // horizon's height there.
    std::vector<float> columnX, columnX25, horizon;
    // Per row: its scene y.
    std::vector<float> rowY;
    // Per shape, the columns and rows its edge ramp can reach; outside them
    // it covers nothing.
    std::vector<PixelSpan> shapeColumns, shapeRows;
};

// Circle of confusion in pixels for a subject at `distanceM`.
float BlurPx(const RenderPlan& plan, double distanceM) {
    double d = distanceM * 1000.0;
    double coc = plan.dBlurScale * std::abs(d - plan.dFocusMm) / d;
    return float(coc / kSensorWidthMm * plan.nWidth);
}

float SigmaScene(const RenderPlan& plan, double distanceM) {
    float blur = BlurPx(plan, distanceM);
    return std::sqrt(plan.fEdgePx * plan.fEdgePx + blur * blur) * plan.fPixel;
}

// The pixels along an axis whose centre lies within `reach` of `centre`
// (positions rise with the index, so they are one run).
PixelSpan SpanWithin(const std::vector<float>& positions, float centre, float reach) {
    PixelSpan span;
    int count = int(positions.size());
    while (span.nFirst < count && std::abs(positions[span.nFirst] - centre) > reach) ++span.nFirst;
    span.nEnd = span.nFirst;
    while (span.nEnd < count && !(std::abs(positions[span.nEnd] - centre) > reach)) ++span.nEnd;
    return span;
}

void PlanPixels(RenderPlan& plan) {
    float halfW = kAspect / plan.fZoom, halfH = 1.0f / plan.fZoom;
    for (int px = 0; px < plan.nWidth; ++px) {
        float x = kCentreX + ((px + 0.5f) / plan.nWidth * 2 - 1) * halfW;
        plan.columnX.push_back(x);
        plan.columnX25.push_back(x * 25.0f);
        plan.horizon.push_back(Horizon(x));
    }
    for (int py = 0; py < plan.nHeight; ++py)
        plan.rowY.push_back(kCentreY + ((py + 0.5f) / plan.nHeight * 2 - 1) * halfH);
    const std::vector<Shape>& shapes = SceneShapes();
    for (size_t i = 0; i < shapes.size(); ++i) {
        float reach = 2 * plan.shapeSigma[i];
        plan.shapeColumns.push_back(SpanWithin(plan.columnX, shapes[i].cx, shapes[i].hx + reach));
        plan.shapeRows.push_back(SpanWithin(plan.rowY, shapes[i].cy, shapes[i].hy + reach));
    }
}

RenderPlan MakePlan(const SceneSettings& scene, int width, int height) {
    RenderPlan plan{};
    plan.nWidth = width;
    plan.nHeight = height;
    double wide = FocalLengthAt(*scene.pModel, 0);
    plan.fZoom = float(wide > 0 ? std::max(1.0, scene.dFocalMm / wide) : 1.0);
    plan.fPixel = 2.0f / (float(height) * plan.fZoom);
    plan.fGain = float(scene.dGain);
    plan.wb = WhiteBalanceGains(scene.nWhiteBalance);
    double range = scene.pModel->dFlashRangeM;
    plan.fFlashAt1m =
        scene.bFlash ? float(0.8 * range * range * std::pow(2.0, scene.nFlashCompThirds / 3.0)) : 0;
    plan.fEdgePx = scene.nSharpness > 0 ? 0.45f : scene.nSharpness < 0 ? 1.2f : 0.7f;
    plan.fTexture = scene.nSharpness > 0 ? 1.3f : scene.nSharpness < 0 ? 0.7f : 1.0f;
    plan.fSaturation = scene.nSaturation > 0 ? 1.35f : scene.nSaturation < 0 ? 0.7f : 1.0f;
    plan.fNoise = float(1.2 * std::sqrt(scene.nIso / 100.0));
    for (size_t i = 0; i < plan.noise.size(); ++i)
        plan.noise[i] = (float(i) / 1023.0f * 2 - 1) * plan.fNoise;
    plan.dFocalMm = std::max(scene.dFocalMm, 1.0);
    plan.dFocusMm = scene.dSubjectDistanceM * 1000.0;
    plan.dFNumber = std::max(scene.dFNumber, 1.0);
    double f = plan.dFocalMm;
    plan.dBlurScale = f * f / (plan.dFNumber * std::max(plan.dFocusMm - f, 1.0));
    plan.tone = ToneCurve(scene.nContrast);
    for (const Shape& shape : SceneShapes())
        plan.shapeSigma.push_back(SigmaScene(plan, shape.fDistanceM));
    plan.fSkySigma = SigmaScene(plan, 1000.0);
    PlanPixels(plan);
    return plan;
}

float FlashLight(const RenderPlan& plan, float distanceM) {
    if (plan.fFlashAt1m == 0) return 0;
    return std::min(4.0f, plan.fFlashAt1m / (distanceM * distanceM));
}

// Coverage of a shape at a point within its reach (the plan's spans): 1
// inside, 0 outside, a ramp two sigmas wide across the edge.
float Coverage(const Shape& shape, float sigma, float x, float y) {
    float dx = std::abs(x - shape.cx), dy = std::abs(y - shape.cy);
    float sd;
    if (shape.kind == ShapeKind::Circle) {
        sd = std::sqrt(dx * dx + dy * dy) - shape.hx;
    } else {
        float qx = dx - shape.hx, qy = dy - shape.hy;
        float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) +
                                  std::max(qy, 0.0f) * std::max(qy, 0.0f));
        sd = outside + std::min(std::max(qx, qy), 0.0f);
    }
    return std::clamp(0.5f - sd / (2 * sigma), 0.0f, 1.0f);
}

struct Sample {
    Rgb colour;
    float fDistanceM;  // 0 for the sky, which no flash reaches
};

// What lies on one row: the clouds it crosses and the shapes that reach it.
struct RowPlan {
    float y;
    std::vector<const Cloud*> clouds;
    std::vector<size_t> shapes;  // far to near
};

RowPlan PlanRow(const RenderPlan& plan, int py) {
    RowPlan row{plan.rowY[size_t(py)], {}, {}};
    for (const Cloud& cloud : kClouds) {
        float cy = (row.y - cloud.cy) / cloud.ry;
        if (cy * cy < 1) row.clouds.push_back(&cloud);  // elsewhere r2 >= cy * cy >= 1
    }
    for (size_t i = 0; i < plan.shapeRows.size(); ++i)
        if (plan.shapeRows[i].Contains(py)) row.shapes.push_back(i);
    return row;
}

Sample Background(const RenderPlan& plan, const RowPlan& row, int px) {
    float x = plan.columnX[size_t(px)], y = row.y;
    float horizon = plan.horizon[size_t(px)];
    float below = y - horizon;
    // Sky: deeper blue towards the top, a few soft clouds.
    float up = std::clamp((horizon - y) / 1.2f, 0.0f, 1.0f);
    Rgb sky = {0.62f - 0.30f * up, 0.72f - 0.22f * up, 0.88f};
    for (const Cloud* cloud : row.clouds) {
        float cx = (x - cloud->cx) / cloud->rx, cy = (y - cloud->cy) / cloud->ry;
        float r2 = cx * cx + cy * cy;
        if (r2 < 1) {
            float c = (1 - r2) * (1 - r2);
            sky = {sky.r + (0.86f - sky.r) * c, sky.g + (0.86f - sky.g) * c,
                   sky.b + (0.90f - sky.b) * c};
        }
    }
    float groundCover = std::clamp(0.5f + below / (2 * plan.fSkySigma), 0.0f, 1.0f);
    if (groundCover <= 0) return {sky, 0};
    // Grass whose texture shrinks with distance and fades where it would
    // be finer than a pixel or lies out of focus.
    float depth = std::max(below, 0.004f);
    float distance = GroundDistance(depth);
    float cellsPerPx = 25.0f / (depth * depth) * plan.fPixel;
    float blur = BlurPx(plan, distance);
    float amplitude =
        std::clamp(1.0f - cellsPerPx * 2, 0.0f, 1.0f) / (1.0f + blur * cellsPerPx) * plan.fTexture;
    float n =
        amplitude > 0 ? ValueNoise(plan.columnX25[size_t(px)] / depth, 25.0f / depth) - 0.5f : 0.0f;
    float t = 1.0f + 0.6f * n * amplitude;
    Rgb grass = {0.12f * t, 0.28f * t, 0.08f * t};
    if (groundCover >= 1) return {grass, distance};
    return {{sky.r + (grass.r - sky.r) * groundCover, sky.g + (grass.g - sky.g) * groundCover,
             sky.b + (grass.b - sky.b) * groundCover},
            groundCover > 0.5f ? distance : 0};
}

Sample SceneAt(const RenderPlan& plan, const RowPlan& row, int px) {
    Sample sample = Background(plan, row, px);
    const std::vector<Shape>& shapes = SceneShapes();
    float x = plan.columnX[size_t(px)], y = row.y;
    for (size_t i : row.shapes) {
        if (!plan.shapeColumns[i].Contains(px)) continue;
        const Shape& shape = shapes[i];
        float cover = Coverage(shape, plan.shapeSigma[i], x, y);
        if (cover <= 0) continue;
        Rgb c = shape.colour;
        if (shape.bShaded) {
            float light =
                1.15f - 0.6f * std::clamp((y - shape.cy) / shape.hy * 0.5f + 0.5f, 0.f, 1.f);
            c = {c.r * light, c.g * light, c.b * light};
        }
        Rgb& s = sample.colour;
        s = {s.r + (c.r - s.r) * cover, s.g + (c.g - s.g) * cover, s.b + (c.b - s.b) * cover};
        if (cover > 0.5f) sample.fDistanceM = shape.fDistanceM;
    }
    return sample;
}

uint8_t Tone(const RenderPlan& plan, float linear) {
    if (linear <= 0) return plan.tone[0];
    float root = std::sqrt(std::min(linear, kToneMax) / kToneMax);
    return plan.tone[size_t(int(root * (kToneSteps - 1)))];  // 0 <= root <= 1
}

// std::lround(v) clamped to 0..255, without the library call: inside the
// range, v minus its integer part is exact, so halves round away from zero
// exactly as lround does.
uint8_t ToByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    int whole = int(v);
    return uint8_t(whole + (v - float(whole) >= 0.5f ? 1 : 0));
}

void RenderRows(const RenderPlan& plan, int firstRow, int endRow, uint8_t* out) {
    for (int py = firstRow; py < endRow; ++py) {
        const RowPlan rowPlan = PlanRow(plan, py);
        uint8_t* row = out + size_t(py) * plan.nWidth * 3;
        for (int px = 0; px < plan.nWidth; ++px) {
            Sample sample = SceneAt(plan, rowPlan, px);
            float light = plan.fGain;
            if (sample.fDistanceM > 0) light += FlashLight(plan, sample.fDistanceM);
            float r = Tone(plan, sample.colour.r * plan.wb.r * light);
            float g = Tone(plan, sample.colour.g * plan.wb.g * light);
            float b = Tone(plan, sample.colour.b * plan.wb.b * light);
            float luma = 0.299f * r + 0.587f * g + 0.114f * b;
            r = luma + (r - luma) * plan.fSaturation;
            g = luma + (g - luma) * plan.fSaturation;
            b = luma + (b - luma) * plan.fSaturation;
            uint32_t h = Hash(uint32_t(py) * 0x01000193u ^ uint32_t(px) * 0x9E3779B1u);
            row[px * 3 + 0] = ToByte(r + plan.noise[h & 0x3FF]);
            row[px * 3 + 1] = ToByte(g + plan.noise[(h >> 10) & 0x3FF]);
            row[px * 3 + 2] = ToByte(b + plan.noise[(h >> 20) & 0x3FF]);
        }
    }
}

SimFrameRect InFrame(const SimShot& shot, const Shape& shape) {
    double wide = FocalLengthAt(*shot.pModel, 0);
    double zoom = wide > 0 ? std::max(1.0, shot.dFocalMm / wide) : 1.0;
    auto fx = [&](double x) { return ((x - kCentreX) * zoom / kAspect + 1) / 2; };
    auto fy = [&](double y) { return ((y - kCentreY) * zoom + 1) / 2; };
    return {fx(shape.cx - shape.hx), fy(shape.cy - shape.hy), fx(shape.cx + shape.hx),
            fy(shape.cy + shape.hy)};
}

}  // namespace

namespace {

SimImage Render(const SceneSettings& scene, int width, int height) {
    SimImage image;
    image.nWidth = std::max(width, 1);
    image.nHeight = std::max(height, 1);
    image.rgb.resize(size_t(image.nWidth) * image.nHeight * 3);
    RenderPlan plan = MakePlan(scene, image.nWidth, image.nHeight);
    // Large pictures are shared out in bands of rows; each pixel depends on
    // nothing but its position, so the result is the same either way.
    int bands = image.nHeight >= 256
                    ? int(std::clamp(std::thread::hardware_concurrency(), 1u, kMostBands))
                    : 1;
    std::vector<std::thread> workers;
    int rowsPerBand = (image.nHeight + bands - 1) / bands;
    for (int band = 1; band < bands; ++band) {
        int first = band * rowsPerBand, end = std::min(image.nHeight, first + rowsPerBand);
        if (first >= end) continue;
        try {
            workers.emplace_back(RenderRows, std::cref(plan), first, end, image.rgb.data());
        } catch (const std::system_error&) {
            RenderRows(plan, first, end, image.rgb.data());  // no thread to spare: do it here
        }
    }
    RenderRows(plan, 0, std::min(rowsPerBand, image.nHeight), image.rgb.data());
    for (std::thread& worker : workers) worker.join();
    return image;
}

// The pictures drawn last, most recent first: a thumbnail and the full
// views of the last two sizes shot (a preview between two shots keeps the
// shot's picture).
struct KeptRender {
    SceneSettings scene;
    int nWidth, nHeight;
    std::shared_ptr<const SimImage> image;
};
constexpr size_t kKeptRenders = 3;

std::mutex& KeptMutex() {
    static std::mutex mutex;
    return mutex;
}
std::deque<KeptRender>& Kept() {
    static std::deque<KeptRender> kept;
    return kept;
}

}  // namespace

SimImage RenderScene(const SimShot& shot, int width, int height) {
    return Render(SettingsOf(shot), width, height);
}

std::shared_ptr<const SimImage> RenderSceneKept(const SimShot& shot, int width, int height) {
    const SceneSettings scene = SettingsOf(shot);
    {
        std::lock_guard<std::mutex> lock(KeptMutex());
        std::deque<KeptRender>& kept = Kept();
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            if (it->scene == scene && it->nWidth == width && it->nHeight == height) {
                KeptRender hit = *it;
                kept.erase(it);
                kept.push_front(hit);
                return hit.image;
            }
        }
    }
    // Drawn without the lock: another connection's shot need not wait.
    auto image = std::make_shared<const SimImage>(Render(scene, width, height));
    std::lock_guard<std::mutex> lock(KeptMutex());
    std::deque<KeptRender>& kept = Kept();
    kept.push_front({scene, width, height, image});
    if (kept.size() > kKeptRenders) kept.pop_back();
    return image;
}

SimFrameRect GreyCardInFrame(const SimShot& shot) {
    return InFrame(shot, GreyCard());
}
SimFrameRect CloseSubjectInFrame(const SimShot& shot) {
    return InFrame(shot, FlowerPetals());
}

}  // namespace simcam
