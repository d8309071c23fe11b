/*
 * Maps device numbers to owner windows in a short queue, oldest first. One mutex guards both the
 * queue and the counter, so registration and lookup may come from different threads.
 */
#include "simcam/SimPorts.h"

#include <deque>
#include <mutex>
#include <utility>

namespace simcam {

namespace {

constexpr size_t kRemembered = 64;

std::mutex g_mutex;
// Made on first use, as every state of the simulated camera.
std::deque<std::pair<uint32_t, psWindowHandle*>>& Ports() {
    static std::deque<std::pair<uint32_t, psWindowHandle*>> ports;
    return ports;
}
uint32_t g_nextDeviceId = 0x0401;

}  // namespace

uint32_t RegisterPort(psWindowHandle* owner) {
    std::lock_guard<std::mutex> lock(g_mutex);
    uint32_t id = g_nextDeviceId++;
    auto& ports = Ports();
    ports.emplace_back(id, owner);
    // The 65th registration drops the oldest, whose number then finds no owner.
    if (ports.size() > kRemembered) ports.pop_front();
    return id;
}

psWindowHandle* OwnerOfPort(uint32_t deviceId) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const auto& [id, owner] : Ports())
        if (id == deviceId) return owner;
    // A port registered with a null owner gives the same result.
    return nullptr;
}

}  // namespace simcam
