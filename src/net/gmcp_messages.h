#pragma once
// The GMCP messages of the connection: the last JSON of each package, for
// scripts to read. A package's object is merged key by key with the one
// before it, since servers send only what changed ("Char.Vitals" with just
// "hp"). GMCP is UTF-8; a server that sends GBK inside it is read as GBK.
// What scripts get is GBK.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace velko {

class GmcpMessages {
 public:
  // What a path names: "Char.Vitals.hp" is the key "hp" of the package
  // "Char.Vitals"; "Room.Info.exits.0" the first of an array.
  struct Reading {
    enum class Kind { Missing, Null, Boolean, Number, Text, Structure };
    Kind kind = Kind::Missing;
    bool boolean = false;
    double number = 0;
    std::string text;  // the string (GBK); for a structure its JSON (GBK)
  };

  // At most this many packages are kept; a message for a new one past it is dropped.
  static constexpr std::size_t maxPackages = 512;

  GmcpMessages();
  ~GmcpMessages();
  GmcpMessages(const GmcpMessages&) = delete;
  GmcpMessages& operator=(const GmcpMessages&) = delete;

  // One message as the server sent it; false when its JSON does not parse
  // (the package keeps what it had).
  bool received(std::string_view package, std::string_view json);
  // Package names are compared without regard to case.
  Reading read(std::string_view path) const;
  std::size_t packageCount() const;
  // A new connection starts with no messages.
  void clear();

  // The package and JSON text as they go to the server (UTF-8), or empty when
  // the package name is not one word or the JSON is not JSON. The text
  // comes from a script in GBK.
  static std::string outgoing(std::string_view package, std::string_view gbkJson);

 private:
  struct Store;
  std::unique_ptr<Store> m_store;
};

}  // namespace velko
