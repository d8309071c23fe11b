// The station's web server as a module of its own (web.so), which `station
// run` opens only when its file asks for a page: cpp-httplib and the C++
// runtime it is built with come in with it, and no other command loads
// them. One C entry point hands out a table of functions; only C types
// cross it, because the module and the program may each carry their own
// C++ runtime: the station file by its path (the module reads it too), the
// status as the JSON of the status file, the page's requests as bits.
#pragma once

#include <cstdint>

extern "C" {

typedef void (*WebTextSink)(void* context, const char* text);

struct WebModuleServer;  // the module's own

// The page's requests, as takeRequests returns them.
enum WebModuleRequest { kWebRequestShoot = 1, kWebRequestPause = 2, kWebRequestResume = 4 };

struct WebModuleStarted {
    int port;
    int tokenForEveryRequest;  // the address is not loopback
};

struct WebModuleApi {
    // Reads the station file, reads or makes the token file and starts the
    // server on the file's [web] listen; null, with the error sink told
    // why, when it cannot.
    WebModuleServer* (*start)(const char* stationFile, const char* tokenFile,
                              WebModuleStarted* started, WebTextSink error, void* errorContext);
    // The loop's status, as StationStatusJson writes it.
    void (*publish)(WebModuleServer* server, const char* statusJson);
    // The requests since the last call (kWebRequest... bits), taken.
    int (*takeRequests)(WebModuleServer* server);
    // Nonzero while a request waits.
    int (*hasRequests)(WebModuleServer* server);
    // Stops the server (connections in hand end within their timeouts).
    void (*stop)(WebModuleServer* server);
};

// Bumped whenever the records or the table above change.
constexpr uint32_t kWebModuleVersion = 1;
constexpr const char* kWebModuleEntryName = "shotlinker_web_module";

const WebModuleApi* shotlinker_web_module(uint32_t version);
typedef const WebModuleApi* (*WebModuleEntry)(uint32_t version);
}
