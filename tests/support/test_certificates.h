#pragma once
// Certificates for tests, made with OpenSSL at run time: a certificate
// authority of the test's own (given to the client through SSL_CERT_FILE),
// server certificates it issues for a name and a time span, and self-signed
// ones that no store trusts.

#include <filesystem>
#include <string>

namespace velko::test {

struct TestCertificate {
  std::string certificatePem;
  std::string keyPem;
  std::string fingerprint;  // SHA-256 of the certificate, "AB:CD:..."

  // Writes certificate and key (PEM) as <stem>.crt and <stem>.key.
  bool write(const std::filesystem::path& stem) const;
};

// Valid from `fromSeconds` to `toSeconds`, both counted from now.
struct Validity {
  long fromSeconds = -3600;
  long toSeconds = 24 * 3600;
};

class TestAuthority {
 public:
  TestAuthority();
  const TestCertificate& root() const { return m_root; }
  // A server certificate for the DNS name `name`, signed by this authority.
  TestCertificate issue(const std::string& name, Validity validity = {}) const;
  // Writes the root certificate to `file` and makes it the client's trust store.
  bool trustThrough(const std::filesystem::path& file) const;

 private:
  TestCertificate m_root;
};

TestCertificate selfSignedCertificate(const std::string& name);

}  // namespace velko::test
