#include "simcam/SimScene.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "simcam/SimLanes.h"

namespace simcam {

namespace {

using namespace lanes;

struct Rgb {
    float r, g, b;
};

constexpr float kAspect = 4.0f / 3.0f;
constexpr float kCentreX = 0.0f;  // the frame zooms in on the grey card
constexpr float kCentreY = 0.04f;
constexpr double kSensorWidthMm = 7.18;  // a 1/1.8" sensor
constexpr unsigned kMostThreads = 16;    // threads that draw one picture
constexpr int kRowsTaken = 8;            // rows a thread takes at a time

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

// The vector types of four lanes, or of eight where the row drawing is built
// for processors that have them.
struct FourLanes {
    using F = F4;
    using I = I4;
    using U = U4;
};
#if SIMCAM_EIGHT_LANES
struct EightLanes {
    using F = F8;
    using I = I8;
    using U = U8;
};
#endif

// 0, 1, 2, ... in the lanes.
template <typename I>
SIMCAM_LANES_INLINE I Steps() {
    I steps;
    for (int i = 0; i < kLanesOf<I>; ++i) steps[i] = i;
    return steps;
}

// Distance to the ground `belowHorizon` under the horizon.
template <typename F>
SIMCAM_LANES_INLINE F GroundDistance(F belowHorizon) {
    return 3.0f / Max(belowHorizon, Splat<F>(0.01f));
}

// For one integer or a vector of them.
template <typename Word>
SIMCAM_LANES_INLINE Word Hash(Word x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// The random values at the corners of a noise cell, (x, y), (x + 1, y),
// (x, y + 1) and (x + 1, y + 1), for the cell last asked for: neighbouring
// pixels mostly lie in the same cell.
class NoiseCorners {
public:
    const std::array<float, 4>& At(int32_t x, int32_t y) {
        if (m_bValid && x == m_x && y == m_y) return m_corners;
        if (!m_bValid || y != m_y) {
            m_row = Hash(uint32_t(y));
            m_nextRow = Hash(uint32_t(y) + 1u);
        }
        m_bValid = true;
        m_x = x;
        m_y = y;
        m_corners = {Value(uint32_t(x), m_row), Value(uint32_t(x) + 1u, m_row),
                     Value(uint32_t(x), m_nextRow), Value(uint32_t(x) + 1u, m_nextRow)};
        return m_corners;
    }

private:
    static float Value(uint32_t x, uint32_t hashedY) {
        return float(Hash(x * 0x9E3779B1u ^ hashedY)) / 4294967296.0f;
    }

    bool m_bValid = false;
    int32_t m_x = 0, m_y = 0;
    uint32_t m_row = 0, m_nextRow = 0;
    std::array<float, 4> m_corners{};
};

// NoiseCorners' random values for whole coordinates in the lanes, y
// already hashed.
template <typename U>
SIMCAM_LANES_INLINE auto NoiseValues(U x, U hashedY) {
    return ToFloat(Hash(x * 0x9E3779B1u ^ hashedY)) / 4294967296.0f;
}

// Smooth noise between random values at whole coordinates, in the lanes
// that `wanted` marks (the others hold anything). Four lanes take each
// lane's corners from the cell last asked for; eight lanes (built with
// AVX2, whose 32-bit multiplies are cheap) hash every lane's corners at once.
template <typename L, typename F = typename L::F, typename I = typename L::I>
SIMCAM_LANES_INLINE F ValueNoise(F x, F y, I wanted, NoiseCorners& corners) {
    F fx = Floor(x), fy = Floor(y);
    I ix = ToInt(fx), iy = ToInt(fy);
    F tx = x - fx, ty = y - fy;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    F a{}, b{}, c{}, d{};
    if constexpr (kLanesOf<F> == kLanes) {
        for (int lane = 0; lane < kLanes; ++lane) {
            if (!wanted[lane]) continue;
            const std::array<float, 4>& at = corners.At(ix[lane], iy[lane]);
            a[lane] = at[0];
            b[lane] = at[1];
            c[lane] = at[2];
            d[lane] = at[3];
        }
    } else {
        using U = typename L::U;
        U cellX = U(ix), row = Hash(U(iy)), nextRow = Hash(U(iy) + 1u);
        a = NoiseValues(cellX, row);
        b = NoiseValues(cellX + 1u, row);
        c = NoiseValues(cellX, nextRow);
        d = NoiseValues(cellX + 1u, nextRow);
    }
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
PixelSpan SpanWithin(const std::vector<float>& positions, int count, float centre, float reach) {
    PixelSpan span;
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
    // Whole lanes: the last column again, worked on but never written.
    while (plan.columnX.size() % kMostLanes != 0) {
        plan.columnX.push_back(plan.columnX.back());
        plan.columnX25.push_back(plan.columnX25.back());
        plan.horizon.push_back(plan.horizon.back());
    }
    for (int py = 0; py < plan.nHeight; ++py)
        plan.rowY.push_back(kCentreY + ((py + 0.5f) / plan.nHeight * 2 - 1) * halfH);
    const std::vector<Shape>& shapes = SceneShapes();
    for (size_t i = 0; i < shapes.size(); ++i) {
        float reach = 2 * plan.shapeSigma[i];
        plan.shapeColumns.push_back(
            SpanWithin(plan.columnX, plan.nWidth, shapes[i].cx, shapes[i].hx + reach));
        plan.shapeRows.push_back(
            SpanWithin(plan.rowY, plan.nHeight, shapes[i].cy, shapes[i].hy + reach));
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

// The working arrays of one band of rows, one value per pixel of a row
// (padded to whole lanes).
struct RowBuffers {
    std::vector<float> r, g, b;                // the scene's colour (reflectance)
    std::vector<float> distance;               // metres to what the pixel shows, 0 for the sky
    std::vector<int32_t> toneR, toneG, toneB;  // tone curve indices
    NoiseCorners corners;
    explicit RowBuffers(size_t padded)
        : r(padded),
          g(padded),
          b(padded),
          distance(padded),
          toneR(padded),
          toneG(padded),
          toneB(padded) {}
};

// What lies on one row: the clouds it crosses and the shapes that reach it.
struct RowPlan {
    float y;
    std::vector<const Cloud*> clouds;
    std::vector<size_t> shapes;  // far to near
};

void PlanRow(const RenderPlan& plan, int py, RowPlan& row) {
    row.y = plan.rowY[size_t(py)];
    row.clouds.clear();
    row.shapes.clear();
    for (const Cloud& cloud : kClouds) {
        float cy = (row.y - cloud.cy) / cloud.ry;
        if (cy * cy < 1) row.clouds.push_back(&cloud);  // elsewhere r2 >= cy * cy >= 1
    }
    for (size_t i = 0; i < plan.shapeRows.size(); ++i)
        if (plan.shapeRows[i].Contains(py)) row.shapes.push_back(i);
}

// Circle of confusion in pixels for subjects at `distanceM`, as BlurPx: in
// double lanes, half of the float lanes at a time.
template <typename D>
SIMCAM_LANES_INLINE D BlurPxDoubles(const RenderPlan& plan, D distanceM) {
    D d = distanceM * 1000.0;
    D coc = plan.dBlurScale * Abs(d - plan.dFocusMm) / d;
    return coc / kSensorWidthMm * double(plan.nWidth);
}
template <typename F>
SIMCAM_LANES_INLINE F BlurPxLanes(const RenderPlan& plan, F distanceM) {
    return ToFloat(BlurPxDoubles(plan, LowToDouble(distanceM)),
                   BlurPxDoubles(plan, HighToDouble(distanceM)));
}

// Grass whose texture shrinks with distance and fades where it would be
// finer than a pixel or lies out of focus; its distance in `distance`.
template <typename L, typename F = typename L::F>
SIMCAM_LANES_INLINE void Grass(const RenderPlan& plan, F below, int px, NoiseCorners& corners,
                               F grass[3], F& distance) {
    F depth = Max(below, Splat<F>(0.004f));
    distance = GroundDistance(depth);
    F cellsPerPx = 25.0f / (depth * depth) * plan.fPixel;
    F fade = Clamp(1.0f - cellsPerPx * 2.0f, 0.0f, 1.0f);
    F t = Splat<F>(1.0f);
    if (Any(fade > 0.0f)) {
        // Where the fade is 0 the amplitude is 0 and t stays 1.
        F blur = BlurPxLanes(plan, distance);
        F amplitude = fade / (1.0f + blur * cellsPerPx) * plan.fTexture;
        typename L::I textured = amplitude > 0.0f;
        F x = Load<F>(&plan.columnX25[size_t(px)]) / depth;
        F n = ValueNoise<L>(x, 25.0f / depth, textured, corners) - 0.5f;
        t = Select(textured, 1.0f + 0.6f * n * amplitude, t);
    }
    grass[0] = 0.12f * t;
    grass[1] = 0.28f * t;
    grass[2] = 0.08f * t;
}

// Sky, clouds and ground for a group of pixels of a row from `px` on.
template <typename L>
SIMCAM_LANES_INLINE void Background(const RenderPlan& plan, const RowPlan& row, int px,
                                    RowBuffers& out) {
    using F = typename L::F;
    using I = typename L::I;
    F x = Load<F>(&plan.columnX[size_t(px)]);
    F horizon = Load<F>(&plan.horizon[size_t(px)]);
    F below = row.y - horizon;
    // Sky: deeper blue towards the top, a few soft clouds.
    F up = Clamp((horizon - row.y) / 1.2f, 0.0f, 1.0f);
    F sky[3] = {0.62f - 0.30f * up, 0.72f - 0.22f * up, Splat<F>(0.88f)};
    for (const Cloud* cloud : row.clouds) {
        F cx = (x - cloud->cx) / cloud->rx;
        float cy = (row.y - cloud->cy) / cloud->ry;
        F r2 = cx * cx + cy * cy;
        I inside = r2 < 1.0f;
        if (!Any(inside)) continue;
        F c = (1.0f - r2) * (1.0f - r2);
        sky[0] = Select(inside, sky[0] + (0.86f - sky[0]) * c, sky[0]);
        sky[1] = Select(inside, sky[1] + (0.86f - sky[1]) * c, sky[1]);
        sky[2] = Select(inside, sky[2] + (0.90f - sky[2]) * c, sky[2]);
    }
    F groundCover = Clamp(0.5f + below / (2 * plan.fSkySigma), 0.0f, 1.0f);
    F colour[3] = {sky[0], sky[1], sky[2]};
    F distance = Splat<F>(0.0f);
    I ground = groundCover > 0.0f;
    if (Any(ground)) {
        F grass[3], grassDistance;
        Grass<L>(plan, below, px, out.corners, grass, grassDistance);
        I solid = groundCover >= 1.0f;
        for (int c = 0; c < 3; ++c) {
            F blend = sky[c] + (grass[c] - sky[c]) * groundCover;
            colour[c] = Select(ground, Select(solid, grass[c], blend), sky[c]);
        }
        I far = ground & (solid | (groundCover > 0.5f));
        distance = Select(far, grassDistance, distance);
    }
    Store(&out.r[size_t(px)], colour[0]);
    Store(&out.g[size_t(px)], colour[1]);
    Store(&out.b[size_t(px)], colour[2]);
    Store(&out.distance[size_t(px)], distance);
}

// Signed distance from the edge of a shape for pixels at `x` (scene units,
// negative inside).
template <typename F>
SIMCAM_LANES_INLINE F EdgeDistance(const Shape& shape, F x, float y) {
    F dx = Abs(x - shape.cx);
    float dy = std::abs(y - shape.cy);
    if (shape.kind == ShapeKind::Circle) return Sqrt(dx * dx + dy * dy) - shape.hx;
    F qx = dx - shape.hx;
    float qy = dy - shape.hy;
    F outsideX = Max(qx, Splat<F>(0.0f));
    float outsideY = std::max(qy, 0.0f);
    F outside = Sqrt(outsideX * outsideX + outsideY * outsideY);
    return outside + Min(Max(qx, Splat<F>(qy)), Splat<F>(0.0f));
}

// Lays one shape over the row within the columns it reaches: 1 inside, 0
// outside, a ramp two sigmas wide across the edge.
template <typename L>
SIMCAM_LANES_INLINE void Cover(const RenderPlan& plan, size_t index, float y, RowBuffers& out) {
    using F = typename L::F;
    using I = typename L::I;
    constexpr int kCount = kLanesOf<F>;
    const Shape& shape = SceneShapes()[index];
    const PixelSpan span = plan.shapeColumns[index];
    Rgb c = shape.colour;
    if (shape.bShaded) {
        float light = 1.15f - 0.6f * std::clamp((y - shape.cy) / shape.hy * 0.5f + 0.5f, 0.f, 1.f);
        c = {c.r * light, c.g * light, c.b * light};
    }
    const float ramp = 2 * plan.shapeSigma[index];
    for (int px = span.nFirst / kCount * kCount; px < span.nEnd; px += kCount) {
        I column = Steps<I>() + px;
        I within = (column >= span.nFirst) & (column < span.nEnd);
        F sd = EdgeDistance(shape, Load<F>(&plan.columnX[size_t(px)]), y);
        F cover = Clamp(0.5f - sd / ramp, 0.0f, 1.0f);
        I covered = within & (cover > 0.0f);
        if (!Any(covered)) continue;
        size_t at = size_t(px);
        F r = Load<F>(&out.r[at]), g = Load<F>(&out.g[at]), b = Load<F>(&out.b[at]);
        Store(&out.r[at], Select(covered, r + (c.r - r) * cover, r));
        Store(&out.g[at], Select(covered, g + (c.g - g) * cover, g));
        Store(&out.b[at], Select(covered, b + (c.b - b) * cover, b));
        F distance = Load<F>(&out.distance[at]);
        Store(&out.distance[at],
              Select(covered & (cover > 0.5f), Splat<F>(shape.fDistanceM), distance));
    }
}

// Index into the tone curve for linear values: by the square root, so
// shadows get as many steps as highlights.
template <typename F>
SIMCAM_LANES_INLINE auto ToneIndex(F linear) {
    auto dark = linear <= 0.0f;
    F root = Sqrt(Select(dark, Splat<F>(0.0f), Min(linear, Splat<F>(kToneMax))) / kToneMax);
    return Select(dark, decltype(dark){}, ToInt(root * float(kToneSteps - 1)));  // 0 <= root <= 1
}

// Exposure (with the flash's light on what it reaches) and white balance
// for a group of pixels: their tone curve indices.
template <typename L>
SIMCAM_LANES_INLINE void Expose(const RenderPlan& plan, int px, RowBuffers& buf) {
    using F = typename L::F;
    size_t at = size_t(px);
    F light = Splat<F>(plan.fGain);
    if (plan.fFlashAt1m != 0) {
        F d = Load<F>(&buf.distance[at]);
        F flash = Min(Splat<F>(4.0f), plan.fFlashAt1m / (d * d));
        light = Select(d > 0.0f, plan.fGain + flash, light);
    }
    Store(&buf.toneR[at], ToneIndex(Load<F>(&buf.r[at]) * plan.wb.r * light));
    Store(&buf.toneG[at], ToneIndex(Load<F>(&buf.g[at]) * plan.wb.g * light));
    Store(&buf.toneB[at], ToneIndex(Load<F>(&buf.b[at]) * plan.wb.b * light));
}

// std::lround(v) clamped to 0..255, without the library call: inside the
// range, v minus its integer part is exact, so halves round away from zero
// exactly as lround does.
template <typename F>
SIMCAM_LANES_INLINE auto ToByte(F v) {
    auto positive = v > 0.0f, top = v >= 255.0f;
    F inside = Select(positive & ~top, v, Splat<F>(0.0f));
    auto whole = ToInt(inside);
    auto rounded = whole - ((inside - ToFloat(whole)) >= 0.5f);  // a true lane is -1
    return Select(top, decltype(top){} + 255, rounded);
}

// The table's entries at the lanes' indices, as one vector made at once
// (filled lane by lane it would be stored and loaded again).
template <typename I, size_t... kLane>
SIMCAM_LANES_INLINE I Gather(const uint8_t* table, const int32_t* index,
                             std::index_sequence<kLane...>) {
    return I{table[index[kLane]]...};
}
template <typename L>
SIMCAM_LANES_INLINE typename L::F Gather(const uint8_t* table, const int32_t* index) {
    using I = typename L::I;
    return ToFloat(Gather<I>(table, index, std::make_index_sequence<kLanesOf<I>>()));
}

// The noise for ten bits of a pixel's hash: uniform, fNoise either side of
// 0, in 1024 steps (worked out in place: cheaper than looking it up).
template <typename L>
SIMCAM_LANES_INLINE typename L::F Noise(const RenderPlan& plan, typename L::U bits) {
    return (ToFloat(typename L::I(bits)) / 1023.0f * 2.0f - 1.0f) * plan.fNoise;
}

// Tones, saturation and the sensor's noise for a group of pixels from `px`
// on; `count` of them are written to the row.
template <typename L>
SIMCAM_LANES_INLINE void Develop(const RenderPlan& plan, int py, int px, const RowBuffers& buf,
                                 int count, uint8_t* row) {
    using F = typename L::F;
    using U = typename L::U;
    size_t at = size_t(px);
    F r = Gather<L>(plan.tone.data(), &buf.toneR[at]);
    F g = Gather<L>(plan.tone.data(), &buf.toneG[at]);
    F b = Gather<L>(plan.tone.data(), &buf.toneB[at]);
    F luma = 0.299f * r + 0.587f * g + 0.114f * b;
    r = luma + (r - luma) * plan.fSaturation;
    g = luma + (g - luma) * plan.fSaturation;
    b = luma + (b - luma) * plan.fSaturation;
    U column = Steps<U>() + uint32_t(px);
    U h = Hash(uint32_t(py) * 0x01000193u ^ column * 0x9E3779B1u);
    typename L::I bytes[3] = {ToByte(r + Noise<L>(plan, h & 0x3FFu)),
                              ToByte(g + Noise<L>(plan, (h >> 10) & 0x3FFu)),
                              ToByte(b + Noise<L>(plan, (h >> 20) & 0x3FFu))};
    uint8_t* out = row + at * 3;
    constexpr int kCount = kLanesOf<F>;
    if (count == kCount) {
        StoreRgb(out, bytes[0], bytes[1], bytes[2]);
        return;
    }
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c) out[i * 3 + c] = uint8_t(bytes[c][i]);
}

// Draws rows [firstRow, endRow) into the picture, a group of pixels of
// `L`'s width at a time.
template <typename L>
SIMCAM_LANES_INLINE void DrawRows(const RenderPlan& plan, int firstRow, int endRow, RowBuffers& buf,
                                  uint8_t* out) {
    constexpr int kCount = kLanesOf<typename L::F>;
    RowPlan rowPlan;
    for (int py = firstRow; py < endRow; ++py) {
        PlanRow(plan, py, rowPlan);
        for (int px = 0; px < plan.nWidth; px += kCount) Background<L>(plan, rowPlan, px, buf);
        for (size_t i : rowPlan.shapes) Cover<L>(plan, i, rowPlan.y, buf);
        for (int px = 0; px < plan.nWidth; px += kCount) Expose<L>(plan, px, buf);
        uint8_t* row = out + size_t(py) * plan.nWidth * 3;
        for (int px = 0; px < plan.nWidth; px += kCount)
            Develop<L>(plan, py, px, buf, std::min(kCount, plan.nWidth - px), row);
    }
}

// The rows' drawing, everything it calls compiled into one function: four
// lanes with the instructions every processor of the build's architecture
// has, and (built with GCC for x86-64) eight lanes for processors with AVX2.
// Each pixel gets the same arithmetic in the same order in either, without
// fused multiply-adds, so both draw the same bytes; eight lanes do twice the
// work per instruction, and AVX2 has the blends, lane moves and 32-bit
// multiplies that SSE2 makes from several instructions.
[[gnu::flatten]] void DrawRowsBaseline(const RenderPlan& plan, int firstRow, int endRow,
                                       RowBuffers& buf, uint8_t* out) {
    DrawRows<FourLanes>(plan, firstRow, endRow, buf, out);
}

#if SIMCAM_EIGHT_LANES
[[gnu::flatten, gnu::target("avx2")]] void DrawRowsAvx2(const RenderPlan& plan, int firstRow,
                                                        int endRow, RowBuffers& buf, uint8_t* out) {
    DrawRows<EightLanes>(plan, firstRow, endRow, buf, out);
}
#endif

using DrawRowsFunction = void (*)(const RenderPlan&, int, int, RowBuffers&, uint8_t*);

DrawRowsFunction RowDrawing(SimDrawing drawing) {
#if SIMCAM_EIGHT_LANES
    static const bool bAvx2 = __builtin_cpu_supports("avx2");
    if (drawing == SimDrawing::kFastest && bAvx2) return DrawRowsAvx2;
#endif
    (void)drawing;
    return DrawRowsBaseline;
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

// Draws rows a few at a time, taking the next few not yet taken, until
// none are left: threads that get less of the processor draw fewer rows.
void RenderShare(const RenderPlan& plan, DrawRowsFunction drawRows, std::atomic<int>& nextRow,
                 uint8_t* out) {
    RowBuffers buf(plan.columnX.size());
    for (;;) {
        int first = nextRow.fetch_add(kRowsTaken);
        if (first >= plan.nHeight) return;
        drawRows(plan, first, std::min(plan.nHeight, first + kRowsTaken), buf, out);
    }
}

SimImage Render(const SceneSettings& scene, int width, int height, SimDrawing drawing) {
    SimImage image;
    image.nWidth = std::max(width, 1);
    image.nHeight = std::max(height, 1);
    image.rgb.resize(size_t(image.nWidth) * image.nHeight * 3);
    RenderPlan plan = MakePlan(scene, image.nWidth, image.nHeight);
    // Large pictures are shared out among threads; each pixel depends on
    // nothing but its position, so the result is the same either way.
    unsigned threads = image.nHeight >= 256
                           ? std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads)
                           : 1;
    const DrawRowsFunction drawRows = RowDrawing(drawing);
    std::atomic<int> nextRow{0};
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < threads; ++i) {
        try {
            workers.emplace_back(RenderShare, std::cref(plan), drawRows, std::ref(nextRow),
                                 image.rgb.data());
        } catch (const std::system_error&) {
            break;  // no thread to spare: the others draw its rows
        }
    }
    RenderShare(plan, drawRows, nextRow, image.rgb.data());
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

SimImage RenderScene(const SimShot& shot, int width, int height, SimDrawing drawing) {
    return Render(SettingsOf(shot), width, height, drawing);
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
    auto image =
        std::make_shared<const SimImage>(Render(scene, width, height, SimDrawing::kFastest));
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
