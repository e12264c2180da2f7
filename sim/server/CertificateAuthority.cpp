/*
 * Issues short-lived P-256 certificates with GnuTLS and writes them out as PEM files or as a
 * PKCS#12 bundle. An entry point first gets an authority, either by making and self-signing one or
 * by loading it from its directory. It then builds a leaf under it: key, common fields, usage,
 * names, issuer id and, last of all, the signature. No state is kept in memory between calls;
 * ca.pem and ca-key.pem in the directory are the link, so makeAuthority has to succeed there
 * before the other two functions can work. The first step to fail fills the error text and ends
 * the chain.
 */
#include "sim/server/CertificateAuthority.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>
#include <gnutls/pkcs12.h>
#include <gnutls/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/net/TlsIdentity.h"

namespace sim {

namespace {

constexpr time_t kDay = 24 * 60 * 60;
// Counted from the backdated start, not from now: a certificate made today began yesterday and
// ends 29 days from today.
constexpr time_t kValidDays = 30;

bool fail(std::string* error, const std::string& what, int code = 0) {
    // GnuTLS errors are negative, so 0 is free to mean that there is no library text to append.
    // The constant false result lets callers return this call directly.
    if (error) *error = code ? what + ": " + gnutls_strerror(code) : what;
    return false;
}

// Owners of the GnuTLS objects, so that every early return frees them.
struct Key {
    // The handle belongs to this object, and copying is deleted because two owners would free the
    // same handle twice.
    gnutls_x509_privkey_t k = nullptr;
    Key() { gnutls_x509_privkey_init(&k); }
    ~Key() { gnutls_x509_privkey_deinit(k); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
};
struct Cert {
    gnutls_x509_crt_t c = nullptr;
    Cert() { gnutls_x509_crt_init(&c); }
    ~Cert() { gnutls_x509_crt_deinit(c); }
    Cert(const Cert&) = delete;
    Cert& operator=(const Cert&) = delete;
};
struct Datum {
    // Starts empty so that the destructor can run before an export has filled it. The export
    // functions allocate the buffer, which is why it goes back through gnutls_free; fill each
    // Datum once, or the earlier buffer is lost.
    gnutls_datum_t d{nullptr, 0};
    ~Datum() { gnutls_free(d.data); }
    std::string str() const { return std::string(reinterpret_cast<char*>(d.data), d.size); }
};

// Replaces the whole file. The old content is gone as soon as open succeeds, so a failure halfway
// leaves a partial file behind.
bool writeFile(const std::string& path, const std::string& data, bool secret, std::string* error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, secret ? 0600 : 0644);
    if (fd < 0) return fail(error, "cannot write " + path + ": " + std::strerror(errno));
    // An existing file keeps its mode through open(); a key must not stay readable by others.
    if (secret) ::fchmod(fd, 0600);
    // A single write may take fewer bytes than offered, so the loop goes on from where the last
    // one stopped. With 1000 bytes and a first write of 600, the second call offers the 400 from
    // offset 600. An interrupted call is simply repeated.
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // close may change errno, so the cause of the failed write is put aside first.
            int saved = errno;
            ::close(fd);
            return fail(error, "cannot write " + path + ": " + std::strerror(saved));
        }
        done += static_cast<size_t>(n);
    }
    // Some file systems report a delayed write error only at close, so its result counts as part
    // of the write.
    if (::close(fd) != 0) return fail(error, "cannot write " + path + ": " + std::strerror(errno));
    return true;
}

// An empty file is not an error here: it gives an empty string and true, and the import that
// follows in loadAuthority is what rejects it.
bool readFile(const std::string& path, std::string* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, "cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    *out = s.str();
    return true;
}

// The length of the private value in a key's DER form (SEQUENCE { INTEGER 1, OCTET STRING ... }),
// or 0 when the form is not that.
size_t privateValueLength(const gnutls_datum_t& der) {
    const unsigned char* p = der.data;
    // The walk starts behind the SEQUENCE tag and its first length byte. If that byte has its top
    // bit set, its low seven bits count further length bytes, which are skipped too: 0x77 leaves
    // the position at 2, while 0x81 moves it to 3.
    size_t at = 2;
    if (der.size < 2) return 0;
    if (p[1] & 0x80) at += p[1] & 0x7f;
    // Five bytes must remain: tag, length and value of the INTEGER, then tag and length of the
    // OCTET STRING. For 02 01 01 04 20 the result is 0x20, or 32, the length generateKey waits
    // for.
    if (der.size < at + 5 || p[at] != 0x02 || p[at + 1] != 0x01 || p[at + 3] != 0x04) return 0;
    return p[at + 4];
}

// A P-256 key whose private value is written at its fixed 32 bytes. The library writes the value
// as a number: with a leading zero byte when its top bit is set, shorter when it starts with
// zeros, which strict readers refuse; such keys are drawn again.
bool generateKey(Key& key, std::string* error) {
    constexpr size_t kValueBytes = 32;
    // By the rule above about half of the draws have the top bit set and are refused, so two tries
    // are usual and 64 in a row failing is practically impossible. The bound is there so that the
    // loop ends even if the library's encoding were to change.
    for (int attempt = 0; attempt < 64; ++attempt) {
        int rc = gnutls_x509_privkey_generate(key.k, GNUTLS_PK_ECDSA,
                                              GNUTLS_CURVE_TO_BITS(GNUTLS_ECC_CURVE_SECP256R1), 0);
        if (rc < 0) return fail(error, "cannot generate a key", rc);
        Datum der;
        rc = gnutls_x509_privkey_export2(key.k, GNUTLS_X509_FMT_DER, &der.d);
        if (rc < 0) return fail(error, "cannot export a key", rc);
        if (privateValueLength(der.d) == kValueBytes) return true;
        // The refused key is freed and a new empty handle takes its place, so that the next round
        // generates into a fresh object and the destructor of Key still has a valid handle to
        // free.
        gnutls_x509_privkey_deinit(key.k);
        gnutls_x509_privkey_init(&key.k);
    }
    if (error) *error = "cannot generate a key written at its full length";
    return false;
}

// A random positive serial of 16 bytes.
bool setSerial(Cert& cert, std::string* error) {
    unsigned char serial[16];
    int rc = gnutls_rnd(GNUTLS_RND_NONCE, serial, sizeof serial);
    if (rc < 0) return fail(error, "cannot make a serial", rc);
    // Clearing the top bit keeps the DER integer positive, and setting the lowest bit keeps the
    // first byte from being zero, so the serial stays at its full 16 bytes. For example 0x80
    // becomes 0x01 and 0xfe becomes 0x7f.
    serial[0] = static_cast<unsigned char>((serial[0] & 0x7f) | 0x01);
    rc = gnutls_x509_crt_set_serial(cert.c, serial, sizeof serial);
    return rc < 0 ? fail(error, "cannot set the serial", rc) : true;
}

// The parts every certificate shares: version, serial, validity, subject, key.
bool setCommon(Cert& cert, Key& key, const std::string& commonName, std::string* error) {
    time_t now = std::time(nullptr);
    int rc = gnutls_x509_crt_set_version(cert.c, 3);
    // Starting a day back keeps the certificate valid for a peer whose clock runs somewhat behind
    // this one.
    if (rc >= 0) rc = gnutls_x509_crt_set_activation_time(cert.c, now - kDay);
    if (rc >= 0) rc = gnutls_x509_crt_set_expiration_time(cert.c, now - kDay + kValidDays * kDay);
    if (rc >= 0) {
        rc =
            gnutls_x509_crt_set_dn_by_oid(cert.c, GNUTLS_OID_X520_COMMON_NAME, 0, commonName.data(),
                                          static_cast<unsigned>(commonName.size()));
    }
    if (rc >= 0) rc = gnutls_x509_crt_set_key(cert.c, key.k);
    if (rc < 0) return fail(error, "cannot fill the certificate for " + commonName, rc);
    if (!setSerial(cert, error)) return false;
    unsigned char keyId[64];
    size_t keyIdSize = sizeof keyId;
    // The id is a hash of the public key, so the key must already be set in the certificate.
    // keyIdSize goes in as the room available and comes back as the length used, 20 bytes for
    // SHA-1.
    rc = gnutls_x509_crt_get_key_id(cert.c, GNUTLS_KEYID_USE_SHA1, keyId, &keyIdSize);
    if (rc >= 0) rc = gnutls_x509_crt_set_subject_key_id(cert.c, keyId, keyIdSize);
    return rc < 0 ? fail(error, "cannot set the key id", rc) : true;
}

bool exportCert(Cert& cert, std::string* pem, std::string* error) {
    Datum out;
    int rc = gnutls_x509_crt_export2(cert.c, GNUTLS_X509_FMT_PEM, &out.d);
    if (rc < 0) return fail(error, "cannot export a certificate", rc);
    *pem = out.str();
    return true;
}

bool exportKey(Key& key, std::string* pem, std::string* error) {
    Datum out;
    int rc = gnutls_x509_privkey_export2(key.k, GNUTLS_X509_FMT_PEM, &out.d);
    if (rc < 0) return fail(error, "cannot export a key", rc);
    *pem = out.str();
    return true;
}

// The signature covers the content of the certificate, so this has to be the last change made to
// it. For a self-signed authority, cert and issuer are the same object.
bool signWith(Cert& cert, Cert& issuer, Key& issuerKey, std::string* error) {
    int rc = gnutls_x509_crt_sign2(cert.c, issuer.c, issuerKey.k, GNUTLS_DIG_SHA256, 0);
    return rc < 0 ? fail(error, "cannot sign a certificate", rc) : true;
}

// Fills the caller's empty ca and caKey. The PEM text is handed back as well, because writeServer
// appends it unchanged to the server certificate.
bool loadAuthority(const std::string& dir, Cert& ca, Key& caKey, std::string* caPem,
                   std::string* error) {
    std::string keyPem;
    if (!readFile(dir + "/ca.pem", caPem, error)) return false;
    if (!readFile(dir + "/ca-key.pem", &keyPem, error)) return false;
    gnutls_datum_t d{reinterpret_cast<unsigned char*>(caPem->data()),
                     static_cast<unsigned>(caPem->size())};
    int rc = gnutls_x509_crt_import(ca.c, &d, GNUTLS_X509_FMT_PEM);
    if (rc < 0) return fail(error, "cannot read the authority in " + dir + "/ca.pem", rc);
    gnutls_datum_t k{reinterpret_cast<unsigned char*>(keyPem.data()),
                     static_cast<unsigned>(keyPem.size())};
    rc = gnutls_x509_privkey_import(caKey.k, &k, GNUTLS_X509_FMT_PEM);
    if (rc < 0) return fail(error, "cannot read the authority's key in " + dir, rc);
    return true;
}

// The authority's key id, so that verifiers find the issuer.
bool setAuthorityKeyId(Cert& cert, Cert& ca, std::string* error) {
    unsigned char id[64];
    size_t size = sizeof id;
    unsigned critical = 0;
    // Copies the id that setCommon stored in the authority, so that the two extensions hold the
    // same bytes. An authority without a subject key id makes this fail.
    int rc = gnutls_x509_crt_get_subject_key_id(ca.c, id, &size, &critical);
    if (rc >= 0) rc = gnutls_x509_crt_set_authority_key_id(cert.c, id, size);
    return rc < 0 ? fail(error, "cannot set the authority key id", rc) : true;
}

bool addHostName(Cert& cert, const std::string& host, std::string* error) {
    unsigned char addr[16];
    int rc;
    if (inet_pton(AF_INET, host.c_str(), addr) == 1) {
        rc = gnutls_x509_crt_set_subject_alt_name(cert.c, GNUTLS_SAN_IPADDRESS, addr, 4,
                                                  GNUTLS_FSAN_APPEND);
    } else if (inet_pton(AF_INET6, host.c_str(), addr) == 1) {
        rc = gnutls_x509_crt_set_subject_alt_name(cert.c, GNUTLS_SAN_IPADDRESS, addr, 16,
                                                  GNUTLS_FSAN_APPEND);
    } else {
        rc = gnutls_x509_crt_set_subject_alt_name(cert.c, GNUTLS_SAN_DNSNAME, host.data(),
                                                  static_cast<unsigned>(host.size()),
                                                  GNUTLS_FSAN_APPEND);
    }
    return rc < 0 ? fail(error, "cannot add the name " + host, rc) : true;
}

// A leaf signed by the authority: server (with the names) or client.
bool makeLeaf(Cert& ca, Key& caKey, const std::string& commonName,
              const std::vector<std::string>& names, bool server, Cert& cert, Key& key,
              std::string* error) {
    if (!generateKey(key, error) || !setCommon(cert, key, commonName, error)) return false;
    // Marks the certificate as not an authority; -1 leaves out the path length, which has a
    // meaning for authorities alone.
    int rc = gnutls_x509_crt_set_basic_constraints(cert.c, 0, -1);
    if (rc >= 0) rc = gnutls_x509_crt_set_key_usage(cert.c, GNUTLS_KEY_DIGITAL_SIGNATURE);
    if (rc >= 0) {
        // Peers check this purpose during the handshake, so a client certificate does not serve
        // for a server, nor the reverse.
        rc = gnutls_x509_crt_set_key_purpose_oid(
            cert.c, server ? GNUTLS_KP_TLS_WWW_SERVER : GNUTLS_KP_TLS_WWW_CLIENT, 0);
    }
    if (rc < 0) return fail(error, "cannot set the certificate's usage", rc);
    for (const auto& name : names) {
        if (!addHostName(cert, name, error)) return false;
    }
    return setAuthorityKeyId(cert, ca, error) && signWith(cert, ca, caKey, error);
}

// names must not be empty, since the first one also becomes the common name. Both PEM texts are
// complete before a file is touched, so a failure in generating or signing leaves existing files
// as they were.
bool writeServer(Cert& ca, Key& caKey, const std::string& caPem,
                 const std::vector<std::string>& names, const std::string& certPath,
                 const std::string& keyPath, std::string* error) {
    Cert cert;
    Key key;
    std::string certPem, keyPem;
    // The server's own certificate comes first and its issuer after it, the order in which TLS
    // sends a chain.
    return makeLeaf(ca, caKey, names.front(), names, true, cert, key, error) &&
           exportCert(cert, &certPem, error) && exportKey(key, &keyPem, error) &&
           writeFile(keyPath, keyPem, true, error) &&
           writeFile(certPath, certPem + caPem, false, error);
}

// Owns a PKCS#12 bag in the same way as Key and Cert own their handles.
struct Bag {
    gnutls_pkcs12_bag_t b = nullptr;
    Bag() { gnutls_pkcs12_bag_init(&b); }
    ~Bag() { gnutls_pkcs12_bag_deinit(b); }
    Bag(const Bag&) = delete;
    Bag& operator=(const Bag&) = delete;
};

}  // namespace

bool makeAuthority(const std::string& dir, std::string* error) {
    Cert ca;
    Key caKey;
    if (!generateKey(caKey, error) || !setCommon(ca, caKey, "zk-sim throwaway authority", error))
        return false;
    // An authority with path length 0: it may sign leaves, but no further authority below it.
    int rc = gnutls_x509_crt_set_basic_constraints(ca.c, 1, 0);
    if (rc >= 0) {
        rc = gnutls_x509_crt_set_key_usage(
            ca.c, GNUTLS_KEY_KEY_CERT_SIGN | GNUTLS_KEY_CRL_SIGN | GNUTLS_KEY_DIGITAL_SIGNATURE);
    }
    if (rc < 0) return fail(error, "cannot set the authority's usage", rc);
    if (!signWith(ca, ca, caKey, error)) return false;
    std::string caPem, caKeyPem;
    if (!exportCert(ca, &caPem, error) || !exportKey(caKey, &caKeyPem, error)) return false;
    // The authority is on disk before the server certificate is made, so a failure in the last
    // step leaves a usable ca.pem and ca-key.pem behind.
    if (!writeFile(dir + "/ca-key.pem", caKeyPem, true, error) ||
        !writeFile(dir + "/ca.pem", caPem, false, error))
        return false;
    return writeServer(ca, caKey, caPem, {"localhost", "127.0.0.1"}, dir + "/server.pem",
                       dir + "/server-key.pem", error);
}

bool makeServerCertificate(const std::string& dir, const std::string& hostName,
                           const std::string& certPath, const std::string& keyPath,
                           std::string* error) {
    // Refused before any file is read, because writeServer would otherwise make a certificate with
    // an empty name.
    if (hostName.empty()) return fail(error, "no host name for the server certificate");
    Cert ca;
    Key caKey;
    std::string caPem;
    return loadAuthority(dir, ca, caKey, &caPem, error) &&
           writeServer(ca, caKey, caPem, {hostName}, certPath, keyPath, error);
}

namespace {

bool writeClientIdentity(const std::string& dir, const std::string& p12Path,
                         const std::string& password, std::string* error) {
    Cert ca;
    Key caKey;
    std::string caPem;
    if (!loadAuthority(dir, ca, caKey, &caPem, error)) return false;
    Cert cert;
    Key key;
    if (!makeLeaf(ca, caKey, "zk test client", {}, false, cert, key, error)) return false;

    unsigned char keyId[64];
    size_t keyIdSize = sizeof keyId;
    // The same id goes onto the certificate and onto the key below. It is how a PKCS#12 reader
    // pairs the two, since they lie in separate bags.
    int rc = gnutls_x509_crt_get_key_id(cert.c, GNUTLS_KEYID_USE_SHA1, keyId, &keyIdSize);
    if (rc < 0) return fail(error, "cannot read the client's key id", rc);
    gnutls_datum_t keyIdDatum{keyId, static_cast<unsigned>(keyIdSize)};

    Bag certs;
    int index = gnutls_pkcs12_bag_set_crt(certs.b, cert.c);
    if (index < 0) return fail(error, "cannot add the client certificate", index);
    rc = gnutls_pkcs12_bag_set_key_id(certs.b, static_cast<unsigned>(index), &keyIdDatum);
    if (rc >= 0) rc = gnutls_pkcs12_bag_set_friendly_name(certs.b, index, "zk test client");
    // The authority gets no key id, so a reader does not take it for the certificate that belongs
    // to the key. Encryption follows once both certificates are in the bag.
    if (rc >= 0) rc = gnutls_pkcs12_bag_set_crt(certs.b, ca.c);
    if (rc >= 0)
        rc = gnutls_pkcs12_bag_encrypt(certs.b, password.c_str(), GNUTLS_PKCS_PBES2_AES_256);
    if (rc < 0) return fail(error, "cannot pack the certificates", rc);

    Datum sealedKey;
    // The key is encrypted here on its own, as PKCS#8, so its bag is not encrypted a second time
    // as the certificate bag is.
    rc = gnutls_x509_privkey_export2_pkcs8(key.k, GNUTLS_X509_FMT_DER, password.c_str(),
                                           GNUTLS_PKCS_PBES2_AES_256, &sealedKey.d);
    if (rc < 0) return fail(error, "cannot seal the client key", rc);
    Bag keys;
    index = gnutls_pkcs12_bag_set_data(keys.b, GNUTLS_BAG_PKCS8_ENCRYPTED_KEY, &sealedKey.d);
    if (index < 0) return fail(error, "cannot add the client key", index);
    rc = gnutls_pkcs12_bag_set_key_id(keys.b, static_cast<unsigned>(index), &keyIdDatum);
    if (rc >= 0) rc = gnutls_pkcs12_bag_set_friendly_name(keys.b, index, "zk test client");
    if (rc < 0) return fail(error, "cannot label the client key", rc);

    gnutls_pkcs12_t p12 = nullptr;
    gnutls_pkcs12_init(&p12);
    rc = gnutls_pkcs12_set_bag(p12, certs.b);
    if (rc >= 0) rc = gnutls_pkcs12_set_bag(p12, keys.b);
    // The MAC is computed over the bags already in the structure, so both must be added first. It
    // lets a reader notice a wrong password or a damaged file.
    if (rc >= 0) rc = gnutls_pkcs12_generate_mac2(p12, GNUTLS_MAC_SHA256, password.c_str());
    Datum der;
    if (rc >= 0) rc = gnutls_pkcs12_export2(p12, GNUTLS_X509_FMT_DER, &der.d);
    // Freed before rc is looked at, so that the failure path releases it too; der holds its own
    // buffer.
    gnutls_pkcs12_deinit(p12);
    if (rc < 0) return fail(error, "cannot write the PKCS#12 file", rc);
    return writeFile(p12Path, der.str(), true, error);
}

}  // namespace

bool makeClientIdentity(const std::string& dir, const std::string& p12Path,
                        const std::string& password, std::string* error) {
    // About one file in a few hundred that the library writes, it cannot read back ("Error in
    // TAG"), depending on the random key and salts: the file is read back the way the client reads
    // it, and made again with new ones when that fails.
    constexpr int kAttempts = 5;
    // Keeps the reason of the latest failed read-back, which becomes the error when all attempts
    // are used up. A failure to write the file is not retried and returns at once with its own
    // error.
    std::string why;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (!writeClientIdentity(dir, p12Path, password, error)) return false;
        if (pf::net::TlsIdentity::importPkcs12(p12Path, password, &why)) return true;
    }
    return fail(error, why);
}

}  // namespace sim
