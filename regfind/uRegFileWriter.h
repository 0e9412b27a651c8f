#pragma once
// The program never deletes from the registry itself: for the ticked hits it writes a backup
// .reg file that puts the entries back and a removal .reg file that deletes them, for the user
// to read and import with Registry Editor. Both are UTF-16 LE with a byte-order mark and CR LF.
//
// Registry names may hold CR, LF or NUL. Written raw, such a name would end its line and the
// rest would be imported as a header or a deletion the user never saw, so an entry with such
// a name is only ever mentioned in a comment, and comment texts are kept to one line. What
// the backup cannot hold, the removal file never deletes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "regfind/uRegSearch.h"

namespace hx {

// The ticked hits that go into one file, in file order: key hits in list order, then value
// hits by key path; values inside a ticked key are left to that key. Borrowed from AHits.
std::vector<TRegHit*> SelectHitsForFile(const TRegHitList& AHits, bool ALeaveOutLeaveAlone);

struct TRegFileNames {
  std::string Backup;
  std::string Removal;  // empty: no removal file
};

// The pair of file names for the name chosen in the save dialog ("Foo.reg" and
// "Foo - backup.reg" both give "Foo - backup.reg" and "Foo - remove.reg").
TRegFileNames RegFilePair(std::string_view AChosenName, bool AWantRemoval);

// A ticked entry that the removal file does not delete because the backup could not hold all
// of it (importing the backup would not put back what the deletion took). Both texts are one
// line each.
struct TRegLeftOut {
  std::string Entry;   // "[KEY]" or "[KEY] "value"", the path as the hit list has it
  std::string Reason;  // what the backup lacks, e.g. "the subkey ... could not be opened (error 5)"
};

struct TRegFileResult {
  int Deletions = 0;                 // deletion lines in the removal file (0 when there is none)
  std::vector<TRegLeftOut> LeftOut;  // in removal file order; each is also a comment there
};

// Writes the backup file (reading the live registry) and, when ARemovalFile is not empty, the
// removal file, built from what the backup holds: a key whose tree, or a value whose data,
// could not be backed up completely is not deleted but left out with a comment naming why.
// Each file appears under its name only when it is complete; on any failure an hx::Exception
// is raised and neither file was written (PlaceRegFiles).
TRegFileResult WriteRegFiles(const TRegHitList& AHits, std::string_view ASearchText, const std::string& ABackupFile,
                             const std::string& ARemovalFile);

struct TRegFileBytes {
  std::string Path;
  std::string Bytes;
};

// Writes every file under a temporary name beside its own, and only once all of them are
// complete moves each into place, so that no half-written .reg file can ever be imported.
// Without AReplace a file already standing under a name is never replaced. The files are
// placed together or not at all: on failure an hx::Exception names the file and the cause,
// and every name holds what it held before.
void PlaceRegFiles(const std::vector<TRegFileBytes>& AFiles, bool AReplace);

// --- Line builders.

// Between double quotes, with backslashes and double quotes escaped.
std::string RegQuote(std::string_view AText);
// "@" for the default value, else the quoted name.
std::string RegValueName(std::string_view AName);
// Prefix followed by the bytes as "xx," pairs, continued with "\" CR LF and two spaces
// wherever a line would pass 77 characters.
std::string RegHexList(std::string_view APrefix, const uint8_t* ABytes, std::size_t ACount);
// One value as Registry Editor writes it: a quoted string, dword:, hex: or hex(type):.
std::string RegValueLine(std::string_view AName, uint32_t AType, const std::vector<uint8_t>& AData);

// True when a key or value name can stand in a .reg line: it holds no CR, LF or NUL.
bool IsRegFileSafeName(std::string_view AName);
// Registry Editor ends the text types with a NUL character of its own when the data does not:
// only data that this leaves alone can be put back byte for byte from a .reg file.
bool ComesBackUnchanged(uint32_t AType, const std::vector<uint8_t>& AData);
// Why a value that does not come back unchanged is kept out of a file, after its label.
inline constexpr const char* kChangedOnImport = " holds text that does not end in a NUL character, which Registry "
                                                "Editor would add when putting it back";
// A text made fit for one comment line: CR and LF become spaces, NUL is dropped.
std::string RegCommentText(std::string_view AText);

// The lines of one .reg file, kept as UTF-16 until they are written.
class TRegFileText {
public:
  // The text and CR LF; the text must hold no line break of its own.
  void Line(std::string_view AText = {});
  // "; " and the text, kept to one line.
  void Comment(std::string_view AText);
  // The lines of another text after these.
  void Append(const TRegFileText& AOther) { FText += AOther.FText; }
  // The file's bytes: FF FE, then the lines as UTF-16 LE.
  std::string Bytes() const;
  // The lines as UTF-8, each ended by CR LF.
  std::string Text() const;

private:
  std::u16string FText;
};

// The opening every file of the program has: the editor's version line, then as comments the
// title, ABefore, who made the file where and when, and AAfter, then an empty line.
void WriteRegFileHeader(TRegFileText& AOut, std::string_view ATitle, const std::vector<std::string>& ABefore,
                        const std::vector<std::string>& AAfter);

// The key whose header was written last; values of the same key follow it without a new one.
// Headers name HKEY_CURRENT_USER keys by the user's own hive (ToUsersPath).
class TRegSections {
public:
  explicit TRegSections(TRegFileText& AOut) : FOut(AOut) {}

  bool IsCurrent(std::string_view APath) const;
  void Enter(const std::string& APath);
  // The empty line that ends the current section, if one is open.
  void Close();
  // Comments about an entry of the key: inside its section when that is the current one, else
  // on their own, so that no header is written for them (importing a header creates the key).
  void Note(std::string_view AKeyPath, const std::vector<std::string>& AComments);

private:
  TRegFileText& FOut;
  std::string FCurrent;
  bool FOpen = false;
};

// A whole key as sections: its header and values, an empty line, then each subkey the same
// way in case-insensitive name order. A listing cut short by an error, a value or subkey that
// cannot be read, and a name that cannot be written safely are each noted in a comment where
// they occur. Returns what the written tree lacks (the first gap in words), empty when it
// holds everything the key held; entries deleted meanwhile are no gap.
std::string WriteKeyTree(TRegFileText& AOut, TRegHandle AKey, const std::string& APath);

}  // namespace hx
