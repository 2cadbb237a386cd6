/*
 * Turns a refusal into the line the player reads and brings fingerprints to one spelling for
 * comparison; neither function keeps state.
 */
#include "net/tls_refusal.h"

#include <cctype>

#include "common/text_codec.h"

namespace velko {

std::string TlsRefusalText(const TlsRefusal& refusal) {
  switch (refusal.check) {
    case TlsCheck::Untrusted:
      return gbk(u8"证书不受信任");
    case TlsCheck::HostMismatch:
      return gbk(u8"证书的主机名不符");
    case TlsCheck::Expired:
      return gbk(u8"证书已过期");
    case TlsCheck::Handshake:
      break;
  }
  return gbk(u8"TLS握手失败: ") + refusal.detail;
}

std::string NormalFingerprint(const std::string& text) {
  // Text without a hex digit gives an empty string, so "::" and "" come out equal.
  std::string out;
  for (char c : text)
    if (std::isxdigit(static_cast<unsigned char>(c))) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace velko
