#pragma once
// The wildcard lists of a trigger table, split once when the table's compact
// view is built: each ','-separated piece as its head (before the first '*'),
// its tail (after the last '*') and the star-free segments between, each
// segment with the byte a search leaps to by memchr. A full test then walks
// these pieces instead of splitting the text again on every line; it answers
// exactly as MatchWildcardList does.
//
// The pieces point into the trigger texts: they stay valid while the table
// holds the texts they were compiled from.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "automation/trigger_match.h"

namespace velko {

class TriggerWildcards {
 public:
  void clear();
  // Compiles the list; the returned id names it to matches().
  std::uint32_t add(std::string_view list);
  bool matches(std::uint32_t id, const GbkSubject& subject) const;

  std::size_t memoryBytes() const;

 private:
  struct Segment {
    const char* text;
    std::uint32_t length;
    std::int32_t leap;  // the offset of a byte compared exactly, or -1
  };
  struct Piece {
    Segment head;
    Segment tail;
    std::uint32_t firstMiddle;
    std::uint32_t middleCount;
    bool star;
  };
  struct List {
    std::uint32_t firstPiece;
    std::uint32_t pieceCount;
  };

  static Segment segment(std::string_view text);
  bool pieceMatches(const Piece& piece, const GbkSubject& subject) const;
  static std::size_t find(const GbkSubject& subject, std::size_t from, std::size_t limit, const Segment& seg);

  std::vector<List> m_lists;
  std::vector<Piece> m_pieces;
  std::vector<Segment> m_middles;
};

}  // namespace velko
