// HTTP as the tests speak it: requests written byte for byte on a socket of
// their own (so a test sends exactly the path, encoding and headers it
// means), answers read to the end and taken apart.
#pragma once

#include <map>
#include <string>

struct CHttpReply {
    int nStatus = 0;                             // 0: no answer (refused, closed, timed out)
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string Header(const std::string& name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

class CWebTestClient {
public:
    CWebTestClient(std::string strHost, int nPort)
        : m_strHost(std::move(strHost)), m_nPort(nPort) {}

    // A connected socket, or -1.
    int Connect() const;
    // Sends `request` as it is and reads the answer until the server closes.
    CHttpReply Exchange(const std::string& request) const;
    // "METHOD path HTTP/1.1" with Host, Connection: close, `headers` (each
    // "Name: value\r\n") and a body with its length.
    CHttpReply Send(const std::string& method, const std::string& path,
                    const std::string& headers = "", const std::string& body = "") const;
    CHttpReply Get(const std::string& path, const std::string& headers = "") const {
        return Send("GET", path, headers);
    }
    std::string HostHeader() const { return m_strHost + ":" + std::to_string(m_nPort); }

private:
    std::string m_strHost;
    int m_nPort;
};

CHttpReply ParseHttpReply(const std::string& raw);
