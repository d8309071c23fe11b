// The web module's one entry point (WebModule.h): the server over a
// CStationWebSource behind C types.
#include <exception>
#include <memory>
#include <string>

#include "station/ReadStationFile.h"
#include "web/CStationWebSource.h"
#include "web/CWebServer.h"
#include "web/WebModule.h"
#include "web/WebToken.h"

// The server is built on a reference to the source, so the order of the members matters: they are
// destroyed from last to first, which ends the server before its source goes away.
struct WebModuleServer {
    std::unique_ptr<CStationWebSource> pSource;
    std::unique_ptr<CWebServer> pServer;
};

namespace {

// A null sink drops the message. The text lives only until the sink returns, so a sink that wants
// to keep it must copy it.
bool Say(WebTextSink sink, void* context, const std::string& text) {
    if (sink != nullptr) sink(context, text.c_str());
    return false;
}

WebModuleServer* StartServer(const char* stationFile, const char* tokenFile,
                             WebModuleStarted* started, WebTextSink error, void* errorContext) {
    // Nothing may unwind into the program: it may have another C++ runtime.
    try {
        CStationFile file;
        std::string why;
        if (!ReadStationFile(stationFile, &file, &why))
            return Say(error, errorContext, why), nullptr;
        CWebConfig config;
        config.strHost = file.strWebHost;
        config.nPort = file.nWebPort;
        if (!LoadOrCreateWebToken(tokenFile, &config.strToken, &why))
            return Say(error, errorContext, why), nullptr;
        // Until release() below, the unique_ptr owns both halves, so a failed Start or an
        // exception frees them on the way out.
        auto server = std::make_unique<WebModuleServer>();
        server->pSource = std::make_unique<CStationWebSource>(file);
        server->pServer = std::make_unique<CWebServer>(*server->pSource, config);
        if (!server->pServer->Start(&why)) return Say(error, errorContext, why), nullptr;
        if (started != nullptr)
            *started = {server->pServer->Port(), server->pServer->TokenForEveryRequest() ? 1 : 0};
        return server.release();
    } catch (const std::exception& failure) {
        Say(error, errorContext, failure.what());
    } catch (...) {
        Say(error, errorContext, "the web page could not be started");
    }
    return nullptr;
}

void Publish(WebModuleServer* server, const char* statusJson) {
    try {
        // Parsed into a local first, so text that does not parse never reaches the source.
        CStationStatus status;
        if (ParseStationStatus(statusJson, &status)) server->pSource->Publish(status);
    } catch (...) {
        // A status that cannot be taken leaves the one before.
    }
}

int TakeRequests(WebModuleServer* server) {
    return server->pSource->TakeRequests();
}

int HasRequests(WebModuleServer* server) {
    return server->pSource->HasRequests() ? 1 : 0;
}

// Takes back the ownership StartServer released: the pointer is dead afterwards. An exception from
// the server's Stop is swallowed so that the delete still runs.
void Stop(WebModuleServer* server) {
    try {
        server->pServer->Stop();
    } catch (...) {
    }
    delete server;
}

// Filled by position, so the order must follow the fields of WebModuleApi.
const WebModuleApi kApi = {StartServer, Publish, TakeRequests, HasRequests, Stop};

}  // namespace

extern "C" __attribute__((visibility("default"))) const WebModuleApi* shotlinker_web_module(
    uint32_t version) {
    // Only an exact match gets the table; OpenWebModule takes null as a refusal.
    return version == kWebModuleVersion ? &kApi : nullptr;
}
