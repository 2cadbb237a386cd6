#pragma once
// The TLS side of the demo world's TLS port: a server context with the
// certificate and key from files, or, without files, an EC key and a
// self-signed certificate for "localhost" made at start.

#include <string>

struct ssl_ctx_st;

namespace velko::demo {

// Null with the reason on failure; the caller frees it with SSL_CTX_free.
ssl_ctx_st* makeServerContext(const std::string& certificateFile, const std::string& keyFile, std::string& error);

}  // namespace velko::demo
