/*
 * Builds the OpenSSL server context for TLS 1.2 and later, either from PEM files or with a key and
 * certificate made in memory. Both ways report through one flag: on failure the text of the first
 * queued OpenSSL error goes into the caller's string, the context is freed and null is returned.
 */
#include "tls_certificate.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace velko::demo {

namespace {

std::string reason() {
  // Takes the oldest error off the thread's queue, which is usually the cause of those after it.
  const unsigned long e = ERR_get_error();
  const char* text = e != 0 ? ERR_reason_error_string(e) : nullptr;
  return text != nullptr ? text : "unknown OpenSSL error";
}

// A P-256 key and a certificate for "localhost" signed with it, valid from an
// hour ago for a year.
bool makeSelfSigned(SSL_CTX* context, std::string& error) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = X509_new();
  bool ok = key != nullptr && certificate != nullptr;
  if (ok) {
    // The version field counts from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 365L * 24 * 3600);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    // Issuer and subject are the same name, as a self-signed certificate needs.
    X509_set_issuer_name(certificate, name);
    X509_set_pubkey(certificate, key);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &v3, NID_subject_alt_name, "DNS:localhost");
    ok = san != nullptr && X509_add_ext(certificate, san, -1) == 1;
    // The certificate holds its own copy of the extension, so this one is freed either way.
    X509_EXTENSION_free(san);
    ok = ok && X509_sign(certificate, key, EVP_sha256()) > 0 && SSL_CTX_use_certificate(context, certificate) == 1 &&
         SSL_CTX_use_PrivateKey(context, key) == 1;
  }
  if (!ok) error = "could not make the TLS certificate: " + reason();
  // The context keeps its own references, and both calls accept null, so this serves success and
  // failure alike.
  X509_free(certificate);
  EVP_PKEY_free(key);
  return ok;
}

}  // namespace

ssl_ctx_st* makeServerContext(const std::string& certificateFile, const std::string& keyFile, std::string& error) {
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  if (context == nullptr) {
    error = "no TLS context: " + reason();
    return nullptr;
  }
  SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
  // A client that drops the connection without a TLS close message then counts as a normal end,
  // not an error.
  SSL_CTX_set_options(context, SSL_OP_IGNORE_UNEXPECTED_EOF);
  bool ok = false;
  if (certificateFile.empty()) {
    ok = makeSelfSigned(context, error);
  } else {
    // Without a key file the key is read from the certificate file, which must then hold both.
    ok = SSL_CTX_use_certificate_chain_file(context, certificateFile.c_str()) == 1 &&
         SSL_CTX_use_PrivateKey_file(context, (keyFile.empty() ? certificateFile : keyFile).c_str(), SSL_FILETYPE_PEM) == 1 &&
         SSL_CTX_check_private_key(context) == 1;
    if (!ok) error = "cannot use the TLS certificate " + certificateFile + ": " + reason();
  }
  if (!ok) {
    SSL_CTX_free(context);
    return nullptr;
  }
  return context;
}

}  // namespace velko::demo
