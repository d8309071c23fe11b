/*
 * Hands out rising device numbers and keeps the owner window of the newest 64 in a queue, with one
 * mutex guarding both counter and queue.
 */
#include "simcam/SimPorts.h"

#include <deque>
#include <mutex>
#include <utility>

namespace simcam {

namespace {

constexpr size_t kRemembered = 64;

std::mutex g_mutex;
std::deque<std::pair<uint32_t, psWindowHandle*>> g_ports;
uint32_t g_nextDeviceId = 0x0401;

}  // namespace

uint32_t RegisterPort(psWindowHandle* owner) {
    std::lock_guard<std::mutex> lock(g_mutex);
    uint32_t id = g_nextDeviceId++;
    g_ports.emplace_back(id, owner);
    // The 65th registration drops the oldest entry, whose number then finds nullptr.
    if (g_ports.size() > kRemembered) g_ports.pop_front();
    return id;
}

psWindowHandle* OwnerOfPort(uint32_t deviceId) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const auto& [id, owner] : g_ports)
        if (id == deviceId) return owner;
    return nullptr;
}

}  // namespace simcam
