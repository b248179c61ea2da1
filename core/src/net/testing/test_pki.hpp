#pragma once
// Certificates for TLS tests, made once per test process with the `openssl`
// command in a temporary directory: a test CA, a server certificate for
// IP:127.0.0.1 and DNS:localhost, a server certificate for another name only,
// a self-signed server certificate, and a client identity under a second CA.
// Test code only.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace corvane::net::testing {

struct TestPki {
    std::filesystem::path dir;
    std::string ca_cert;                  // test CA
    std::string server_cert, server_key;  // SAN IP:127.0.0.1, DNS:localhost, signed by the CA
    std::string other_cert, other_key;    // SAN DNS:other.example only, signed by the CA
    std::string self_cert, self_key;      // self-signed, SAN IP:127.0.0.1, DNS:localhost
    std::string client_ca_cert;           // CA that signs client certificates
    std::string client_cert, client_key;  // client identity (EC key, SEC1 form)

    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

inline void run_openssl(const std::string& args, const std::filesystem::path& dir) {
    std::string cmd = "cd '" + dir.string() + "' && openssl " + args + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("openssl failed: " + args);
}

// Removes the directory when the test process ends.
struct TestPkiHolder {
    TestPki pki;
    ~TestPkiHolder() {
        std::error_code ec;
        if (!pki.dir.empty()) std::filesystem::remove_all(pki.dir, ec);
    }
};

inline const TestPki& test_pki() {
    static const TestPkiHolder holder{[] {
        TestPki p;
        char tmpl[] = "/tmp/corvane-pki-XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
        p.dir = tmpl;
        auto path = [&](const char* name) { return (p.dir / name).string(); };
        auto ca = [&](const std::string& name, const std::string& cn) {
            run_openssl("req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=" + cn +
                            "' -keyout " + name + ".key -out " + name +
                            ".pem -addext basicConstraints=critical,CA:TRUE"
                            " -addext keyUsage=critical,keyCertSign,cRLSign",
                        p.dir);
        };
        auto leaf = [&](const std::string& name, const std::string& issuer, const std::string& san,
                        const std::string& key_args, const std::string& usage) {
            std::ofstream(p.dir / (name + ".ext"))
                << "subjectAltName=" << san << "\nextendedKeyUsage=" << usage << "\n";
            run_openssl("req -new -nodes " + key_args + " -subj '/CN=" + name + "' -keyout " +
                            name + ".key -out " + name + ".csr",
                        p.dir);
            run_openssl("x509 -req -in " + name + ".csr -CA " + issuer + ".pem -CAkey " + issuer +
                            ".key -CAcreateserial -days 2 -out " + name + ".pem -extfile " + name +
                            ".ext",
                        p.dir);
        };
        ca("ca", "Corvane Test CA");
        ca("clientca", "Corvane Test Client CA");
        leaf("server", "ca", "IP:127.0.0.1,DNS:localhost", "-newkey rsa:2048", "serverAuth");
        leaf("other", "ca", "DNS:other.example", "-newkey rsa:2048", "serverAuth");
        leaf("client", "clientca", "DNS:client.example",
             "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1", "clientAuth");
        run_openssl("ec -in client.key -out client.sec1.key", p.dir);
        run_openssl(
            "req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=localhost' -keyout self.key -out "
            "self.pem"
            " -addext subjectAltName=IP:127.0.0.1,DNS:localhost",
            p.dir);
        p.ca_cert = path("ca.pem");
        p.server_cert = path("server.pem");
        p.server_key = path("server.key");
        p.other_cert = path("other.pem");
        p.other_key = path("other.key");
        p.self_cert = path("self.pem");
        p.self_key = path("self.key");
        p.client_ca_cert = path("clientca.pem");
        p.client_cert = path("client.pem");
        p.client_key = path("client.sec1.key");
        return p;
    }()};
    return holder.pki;
}

}  // namespace corvane::net::testing
