#pragma once
// Why a TLS connection was refused, and what the player is told. The checks
// are the certificate's chain (trusted by the system's store), its host name
// and its dates; anything else that breaks the handshake is a handshake failure.

#include <string>

namespace velko {

enum class TlsCheck { Untrusted, HostMismatch, Expired, Handshake };

struct TlsRefusal {
  TlsCheck check = TlsCheck::Handshake;
  std::string detail;       // OpenSSL's own words (ASCII)
  std::string fingerprint;  // the server certificate's SHA-256, "AB:CD:..."; empty when none was seen

  // A refusal of the certificate itself: the player may trust this one certificate.
  bool certificateRefused() const { return check != TlsCheck::Handshake && !fingerprint.empty(); }
};

// The line shown in the terminal (GBK): "证书不受信任", "证书的主机名不符",
// "证书已过期", or "TLS握手失败: " and the reason.
std::string TlsRefusalText(const TlsRefusal& refusal);

// "ab cd:EF" and "ABCDEF" are the same fingerprint: hex digits only, upper case.
std::string NormalFingerprint(const std::string& text);

}  // namespace velko
