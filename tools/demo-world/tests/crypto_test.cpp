// The hash under the stored passwords, checked against the published test
// vectors, and the stored password record itself.

#include <gtest/gtest.h>

#include "password_hash.h"
#include "sha256.h"

namespace velko::demo {
namespace {

std::string hexOf(const Sha256Digest& d) {
  // The length is passed explicitly, since a digest may contain zero bytes that would end a C
  // string.
  return toHex(std::string_view(reinterpret_cast<const char*>(d.data()), d.size()));
}

TEST(Sha256, MatchesPublishedVectors) {
  // The lengths cover different padding: nothing at all, a short single block, 56 bytes, where the
  // padding and length no longer fit in the first 64-byte block, and a million bytes over many
  // blocks.
  struct Case {
    std::string input;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // The label is cut to 20 characters so that a failure does not print the million-byte input.
  for (const auto& c : cases) EXPECT_EQ(hexOf(sha256(c.input)), c.digest) << c.input.substr(0, 20);
}

TEST(Sha256, FeedingInPiecesGivesTheSameDigest) {
  std::string text(200, 'x');
  Sha256 h;
  // 200 bytes make 28 pieces of 7 and a last one of 4, which substr() clips. As 64 is not a
  // multiple of 7, pieces straddle the block boundaries, for instance the one covering bytes 63 to
  // 69.
  for (std::size_t i = 0; i < text.size(); i += 7) h.update(std::string_view(text).substr(i, 7));
  EXPECT_EQ(hexOf(h.finish()), hexOf(sha256(text)));
}

TEST(HmacSha256, MatchesRfc4231) {
  EXPECT_EQ(hexOf(hmacSha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // A key longer than the block is hashed first (test case 6).
  EXPECT_EQ(hexOf(hmacSha256(std::string(131, '\xaa'),
                             "Test Using Larger Than Block-Size Key - Hash Key First")),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(Pbkdf2Sha256, MatchesRfc7914) {
  // 64 bytes are two SHA-256 outputs, so the joining of derived blocks is checked as well as the
  // first block.
  EXPECT_EQ(toHex(pbkdf2Sha256("passwd", "salt", 1, 64)),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
            "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
}

TEST(PasswordHash, VerifiesOnlyTheRightPasswordAndNeverHoldsItInTheClear) {
  std::string record = PasswordHash::make("open sesame", 100);
  EXPECT_TRUE(PasswordHash::verify("open sesame", record));
  EXPECT_FALSE(PasswordHash::verify("open sesamE", record));
  EXPECT_FALSE(PasswordHash::verify("", record));
  EXPECT_EQ(record.find("open sesame"), std::string::npos);
  // Salt and hash are stored as hex, so the password is looked for in that form too.
  EXPECT_EQ(record.find(toHex("open sesame")), std::string::npos);
  // A fresh salt every time: two characters with one password do not share a record.
  EXPECT_NE(record, PasswordHash::make("open sesame", 100));
}

TEST(PasswordHash, ReadsARecordBuiltFromTheDocumentedLayout) {
  // scheme $ iterations $ salt hex $ PBKDF2 hex (32 bytes), salt "salt" = 73616c74.
  std::string record = "pbkdf2-sha256$1$73616c74$" + toHex(pbkdf2Sha256("passwd", "salt", 1, 32));
  // Checks both directions: verify() reads a record put together by hand, and makeWithSalt()
  // writes the same one byte for byte.
  EXPECT_TRUE(PasswordHash::verify("passwd", record));
  EXPECT_EQ(PasswordHash::makeWithSalt("passwd", "salt", 1), record);
}

TEST(PasswordHash, RefusesDamagedRecords) {
  std::string good = PasswordHash::makeWithSalt("pw", "salt", 2);
  // In turn: an empty record, one without fields, another scheme, zero iterations, a huge
  // iteration count, a salt that is not hex, a hash one byte short and a hash one byte long.
  // rfind('$') picks the hash field out of the good record.
  for (const std::string& bad : {
           std::string(), std::string("pw"), std::string("md5$2$73616c74$00"),
           std::string("pbkdf2-sha256$0$73616c74$") + good.substr(good.rfind('$') + 1),
           std::string("pbkdf2-sha256$99999999$73616c74$") + good.substr(good.rfind('$') + 1),
           std::string("pbkdf2-sha256$2$7361zz74$") + good.substr(good.rfind('$') + 1),
           good.substr(0, good.size() - 2),
           good + "00",
       })
    EXPECT_FALSE(PasswordHash::verify("pw", bad)) << bad;
  // The undamaged record must pass, or the refusals above would prove nothing.
  EXPECT_TRUE(PasswordHash::verify("pw", good));
}

}  // namespace
}  // namespace velko::demo
