/*
 * Converts login records and character data files to and from fixed-size byte images, placing each
 * field by its offset. The character image is a header text followed by the login record's own
 * bytes, so both kinds share one record layout.
 */
#include "sites/login_record.h"

#include "common/gbk.h"

namespace velko {

namespace {

template <std::size_t N>
void putText(std::string& out, std::size_t offset, const FixedText<N>& text) {
  gbktext::copyToField(out.data() + offset, N, text.str());
}

template <std::size_t N>
void getText(std::string_view in, std::size_t offset, FixedText<N>& text) {
  text.set(gbktext::fieldText(in.data() + offset, N));
}

}  // namespace

std::string LoginRecord::toBytes() const {
  std::string out(size, '\0');
  // Lowest byte first: port 6716 is 0x1A3C and is stored as 3C 1A 00 00.
  for (int i = 0; i < 4; ++i) out[portOffset + i] = static_cast<char>((port >> (8 * i)) & 0xFF);
  putText(out, tagOffset, tag);
  putText(out, hostOffset, host);
  putText(out, userOffset, user);
  putText(out, passwordOffset, storedPassword);
  return out;
}

// Checks only the length; the caller must test hasTag() before using the content.
std::optional<LoginRecord> LoginRecord::fromBytes(std::string_view bytes) {
  if (bytes.size() < size) return std::nullopt;
  LoginRecord r;
  r.port = 0;
  // The cast to an unsigned byte keeps a value such as 0xF0 from being sign-extended over the
  // higher bytes.
  for (int i = 3; i >= 0; --i) r.port = (r.port << 8) | static_cast<std::uint8_t>(bytes[portOffset + i]);
  getText(bytes, tagOffset, r.tag);
  getText(bytes, hostOffset, r.host);
  getText(bytes, userOffset, r.user);
  getText(bytes, passwordOffset, r.storedPassword);
  return r;
}

std::string CharacterFileImage::toBytes() const {
  std::string out(headerSize, '\0');
  putText(out, 0, header);
  return out + record.toBytes();
}

std::optional<CharacterFileImage> CharacterFileImage::fromBytes(std::string_view bytes) {
  // This check also keeps substr below from throwing on input shorter than the header.
  if (bytes.size() < size) return std::nullopt;
  CharacterFileImage image;
  getText(bytes, 0, image.header);
  std::optional<LoginRecord> record = LoginRecord::fromBytes(bytes.substr(headerSize));
  if (!record) return std::nullopt;
  image.record = *record;
  return image;
}

}  // namespace velko
