// What the world knows of the player's terminal, and a line longer than any
// single read of the client, for the client's own tests to look at.

#include "commands.h"
#include "common/text_codec.h"

namespace velko::demo {

namespace {

// Ten characters, twenty bytes; the long line is made of them alone.
constexpr const char8_t* kLongLinePiece = u8"一二三四五六七八九十";
constexpr std::size_t kLongLineBytes = 5000;

std::string row(std::string_view key, std::string_view value) {
  std::string out = "  " + std::string(key);
  out.resize(12, ' ');
  return out + std::string(value) + "\r\n";
}

}  // namespace

// One row per option, the key in ASCII and the value as negotiated; "-" for
// what the client never told.
void cmdTerminal(CommandContext& ctx) {
  const TelnetOptions& t = ctx.session.telnet;
  std::string types;
  for (const auto& name : t.terminalTypes()) types += (types.empty() ? "" : ", ") + name;
  std::string size = t.width() > 0 || t.height() > 0
                         ? std::to_string(t.width()) + "x" + std::to_string(t.height())
                         : std::string("-");
  std::string out = gbk(u8"你的终端：") + "\r\n";
  out += row("ttype", types.empty() ? "-" : types);
  out += row("naws", size);
  out += row("charset", t.charset().empty() ? "-" : t.charset());
  out += row("mccp", t.compressing() ? "on" : "off");
  out += row("eor", t.eor() ? "on" : "off");
  ctx.game.send(ctx.session, out);
}

// "mccp off" ends the compressed stream, "mccp on" offers it again.
void cmdCompression(CommandContext& ctx) {
  if (ctx.args != "on" && ctx.args != "off") {
    ctx.game.send(ctx.session, gbk(u8"用法: mccp on 或 mccp off") + "\r\n");
    return;
  }
  ctx.game.telnetChange(ctx.session, ctx.session.telnet.setCompression(ctx.args == "on"));
  ctx.game.send(ctx.session, gbk(u8"好的。") + "\r\n");
}

void cmdLongLine(CommandContext& ctx) {
  const std::string& piece = gbk(kLongLinePiece);
  std::string line;
  line.reserve(kLongLineBytes + 2);
  while (line.size() < kLongLineBytes) line += piece;
  line.resize(kLongLineBytes);
  ctx.game.send(ctx.session, line + "\r\n");
}

}  // namespace velko::demo
