/*
 * Every certificate comes from make(), which generates a fresh key, fills in and signs the X509,
 * and hands it back as PEM text with its fingerprint. Since only text is kept, issue() parses the
 * root's certificate and key again for each signature and frees them afterwards. Callers own no
 * OpenSSL objects.
 */
#include "support/test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdlib>
#include <fstream>

namespace velko::test {

namespace {

// The writer is a plain function pointer so that certificates and keys can share this code; the
// two adapters below cast the object back to its type. A failed write gives an empty string.
std::string pemOf(int (*writer)(BIO*, void*), void* object) {
  BIO* bio = BIO_new(BIO_s_mem());
  std::string out;
  if (bio != nullptr && writer(bio, object) == 1) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The data pointer looks into the BIO's own buffer, so the bytes are copied before BIO_free().
    out.assign(data, static_cast<std::size_t>(size));
  }
  BIO_free(bio);
  return out;
}

int writeCertificate(BIO* bio, void* object) { return PEM_write_bio_X509(bio, static_cast<X509*>(object)); }
int writeKey(BIO* bio, void* object) {
  return PEM_write_bio_PrivateKey(bio, static_cast<EVP_PKEY*>(object), nullptr, nullptr, 0, nullptr, nullptr);
}

// Two hex digits per byte, high half first: 0xAB gives 10 and 11, hence "AB". The 32 bytes of
// SHA-256 make 64 digits and 31 colons, 95 characters.
std::string fingerprintOf(X509* certificate) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  X509_digest(certificate, EVP_sha256(), digest, &size);
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    if (i != 0) out += ':';
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

// The context names issuer and subject for extensions that refer to them. X509_add_ext() stores a
// copy, so the extension made here is freed; -1 appends it.
void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX v3;
  X509V3_set_ctx_nodb(&v3);
  X509V3_set_ctx(&v3, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

// Signs with `issuerKey` under `issuer`'s name; the certificate's own key is
// `key`. A null issuer makes it self-signed.
TestCertificate make(const std::string& name, Validity validity, bool authority, X509* issuer, EVP_PKEY* issuerKey) {
  // Counts on across all certificates of the process, so no two from one issuer share a serial
  // number.
  static long serial = 1;
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = X509_new();
  // The version field counts from zero, so 2 means X.509 version 3, the one that allows
  // extensions.
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial++);
  X509_gmtime_adj(X509_getm_notBefore(certificate), validity.fromSeconds);
  X509_gmtime_adj(X509_getm_notAfter(certificate), validity.toSeconds);
  X509_NAME* subject = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1,
                             0);
  // When self-signed, the subject is copied as issuer, so the name must already be filled in.
  X509_set_issuer_name(certificate, issuer != nullptr ? X509_get_subject_name(issuer) : subject);
  X509_set_pubkey(certificate, key);
  X509* signer = issuer != nullptr ? issuer : certificate;
  if (authority) {
    addExtension(certificate, signer, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    // TLS clients match the host name against this entry, so the common name alone would not do.
    addExtension(certificate, signer, NID_subject_alt_name, ("DNS:" + name).c_str());
  }
  // Signing comes last because the signature covers all the fields and extensions set above.
  X509_sign(certificate, issuerKey != nullptr ? issuerKey : key, EVP_sha256());
  TestCertificate out{pemOf(writeCertificate, certificate), pemOf(writeKey, key), fingerprintOf(certificate)};
  X509_free(certificate);
  EVP_PKEY_free(key);
  return out;
}

X509* readCertificate(const std::string& pem) {
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  return certificate;
}

EVP_PKEY* readKey(const std::string& pem) {
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  return key;
}

bool writeText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

bool TestCertificate::write(const std::filesystem::path& stem) const {
  std::filesystem::path crt = stem, key = stem;
  crt += ".crt";
  key += ".key";
  return writeText(crt, certificatePem) && writeText(key, keyPem);
}

// Valid from an hour ago, which tolerates small clock differences, for 30 days: 30 * 24 * 3600 =
// 2592000 seconds.
TestAuthority::TestAuthority() : m_root(make("Velko Test Authority", {-3600, 30L * 24 * 3600}, true, nullptr, nullptr)) {}

TestCertificate TestAuthority::issue(const std::string& name, Validity validity) const {
  X509* root = readCertificate(m_root.certificatePem);
  EVP_PKEY* rootKey = readKey(m_root.keyPem);
  TestCertificate out = make(name, validity, false, root, rootKey);
  X509_free(root);
  EVP_PKEY_free(rootKey);
  return out;
}

bool TestAuthority::trustThrough(const std::filesystem::path& file) const {
  if (!writeText(file, m_root.certificatePem)) return false;
  // This changes the environment of the whole process and of children started later. OpenSSL reads
  // the variable when it loads its default trust paths, so call this before the client does so.
  return ::setenv("SSL_CERT_FILE", file.c_str(), 1) == 0;
}

TestCertificate selfSignedCertificate(const std::string& name) { return make(name, {}, false, nullptr, nullptr); }

}  // namespace velko::test
