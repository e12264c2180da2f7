#pragma once

#include <string>

// The simulator's throwaway certificate authority: a fresh CA per run, the server certificates it
// signs for loopback, and client identities for the servers that ask for one. Keys are written
// readable by the owner only. Every function reports failure through its result and *error.
namespace sim {

// Writes dir/ca.pem and dir/ca-key.pem (a new self-signed authority, valid from a day ago for 30
// days), and dir/server.pem (the server certificate for "localhost" and 127.0.0.1, followed by the
// authority) with dir/server-key.pem.
bool makeAuthority(const std::string& dir, std::string* error = nullptr);

// Another server certificate from the authority in dir, for hostName (a DNS name, or an IP
// address, which goes into the IP subject alternative name).
bool makeServerCertificate(const std::string& dir, const std::string& hostName,
                           const std::string& certPath, const std::string& keyPath,
                           std::string* error = nullptr);

// A client certificate (for TLS client authentication) from the authority in dir, written with its
// key and the authority as a PKCS#12 file encrypted with the password.
bool makeClientIdentity(const std::string& dir, const std::string& p12Path,
                        const std::string& password, std::string* error = nullptr);

}  // namespace sim
