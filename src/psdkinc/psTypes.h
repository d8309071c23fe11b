// Basic types shared by the camera SDK and every driver behind it.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>

// Multi-byte fields of the driver records are little-endian; the records are
// laid out as native structs, which is only right on a little-endian host.
static_assert(std::endian::native == std::endian::little, "driver records assume little-endian");

// A result code: 0 for success; bit 31 component-specific, bits 24-30 the
// component, bits 0-15 the error number.
using psResult = uint32_t;

// The connection handle a driver's Open returns.
using psHandle = uint32_t;

// The owner window as the driver sees it: something that runs a function on
// the window's own thread, after the caller has returned. Drivers deliver
// camera events and stream writes through it, so every owner operation runs
// on the thread that owns the widgets.
class psWindowHandle {
public:
    virtual ~psWindowHandle() = default;
    virtual void Post(std::function<void()> fn) = 0;
};
