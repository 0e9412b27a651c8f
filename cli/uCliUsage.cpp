/*
 * Builds the command line's help from one constant table with a row per command. CliUsageText
 * looks the command up and UsageOf lays out its row: synopsis, empty line, text. A command without
 * a row gets the whole help instead, first the list of synopses, then every row's text in the
 * table's order. TextOf serves both layouts, so a command's text reads the same in each, and it
 * splices in the search options that find and regfiles have in common. The texts are joined, not
 * formatted, so a percent sign in them would print as itself.
 */
#include <string>

#include "cli/uCliArgs.h"

namespace hx {
namespace {

// The Find in Registry window's choices, which find and regfiles share.
constexpr const char* kSearchOptions =
    "  --in LIST         where the word may be: keys (key names), names (value names), data\n"
    "                    (text data), all or none (default: all)\n"
    "  --case            match the letter case\n"
    "  --whole           whole words only\n"
    "  --look LIST       where to look: hklm, hkcu (your user), others (other users), all or\n"
    "                    none (default: hklm,hkcu)\n"
    "  --since DATE      only keys changed on or after that day (YYYY-MM-DD)\n";

// The rows of kUsages fill the fields by position, so a new field belongs at the end with a
// default value, or the existing rows would put their strings in the wrong place. The pointers
// refer to string literals, which live as long as the program, so nothing is owned or freed here.
struct TUsage {
  // What CliUsageText searches by. Each command has one row; were there two, the command's own
  // help would show the first, while the whole help would list both.
  TCliCommand Command;
  // A single line without a line feed at its end, since UsageOf and CliUsageText add their own.
  // The two literals of snapshot's synopsis are joined by the language into one line; a line feed
  // inside would start the rest at the left edge of the synopsis list, out of line with the
  // others.
  const char* Synopsis;
  // Ends with a line feed, because the whole help puts the next section straight after it. For
  // find and regfiles it is only the part above the search options, and its end decides how they
  // join: find closes with an empty line to set the options off, while regfiles stops after NAME,
  // so the options carry on the same list.
  const char* Text;
  // find and regfiles: the search options, then the rest of the text.
  bool WithSearchOptions = false;
  // Read only when WithSearchOptions is true; in a row without the flag it would be dropped
  // without a sign. The default is an empty literal, not a null pointer, because appending a null
  // pointer to a std::string is undefined.
  const char* Rest = "";
};

// The row order is the order of the commands in the whole help. Nothing ties the texts to the code
// they describe: defaults, columns and exit codes have to be changed here by hand together with
// the command, as with browse's 500 records, which RunBrowse takes from kBrowsePageSize. Exit
// codes differ between commands: 1 is a failure for info but means differences for compare, whose
// failure is 2. A backslash meant for the reader is doubled, since a single one before a t would
// put a real tab into the help.
constexpr TUsage kUsages[] = {
    {TCliCommand::Snapshot,
     "halvexa-cli snapshot [--name TEXT] [--folder DIR] [--registry LIST] [--drives LIST] [--folders DIR]... "
     "[--apps LIST]",
     "Takes a snapshot of this machine into a new .hxsnap file and prints the file's path,\n"
     "then its summary.\n"
     "\n"
     "  --name TEXT       the snapshot's name (default: Snapshot)\n"
     "  --folder DIR      where the file goes (default: the program's snapshot folder,\n"
     "                    Documents\\Halvexa\\Snapshots unless chosen otherwise in Options)\n"
     "  --registry LIST   registry roots: HKCR,HKCU,HKLM,HKU,HKCC, all or none\n"
     "  --drives LIST     drive roots such as C:\\,D:\\, all (the fixed drives) or none\n"
     "  --folders DIR     one folder to record instead of a whole drive, walked as a drive is;\n"
     "                    give the option once for each folder (a folder's name may hold a\n"
     "                    comma or a semicolon, so it takes no list). A folder may not be\n"
     "                    given twice, lie inside another given folder or on a drive of\n"
     "                    --drives, and must exist\n"
     "  --apps LIST       programs,services,drivers, all or none\n"
     "\n"
     "Without --registry, --drives, --folders and --apps the snapshot is a full scan. Once one\n"
     "of them is given, the others default to none. Snapshots are taken on Windows only.\n"
     "\n"
     "Exit codes: 0 done, 1 failed, 2 wrong usage, 130 cancelled (Ctrl+C).\n"},
    {TCliCommand::Info, "halvexa-cli info FILE",
     "Prints the properties of one snapshot file.\n"
     "\n"
     "Exit codes: 0 done, 1 failed, 2 wrong usage.\n"},
    {TCliCommand::List, "halvexa-cli list [DIR]",
     "Lists the snapshots in DIR (default: the program's snapshot folder), one line each:\n"
     "path, name, computer and creation time (yyyy-mm-dd hh:nn:ss), separated by tabs.\n"
     "Files that cannot be read are named on stderr.\n"
     "\n"
     "Exit codes: 0 done, 1 failed, 2 wrong usage.\n"},
    {TCliCommand::Compare, "halvexa-cli compare OLDER NEWER [--all] [--format tsv|json]",
     "Compares two snapshots, from the older to the newer by their creation time whatever\n"
     "the order given, and prints every difference, sorted as the Compare window lists them.\n"
     "A summary goes to stderr: the rows listed by category and kind, and the number hidden.\n"
     "\n"
     "  --all             also the hidden rows (background changes, duplicate registry views,\n"
     "                    hives loaded in only one snapshot), with the columns Hidden (none,\n"
     "                    duplicate, background or hiveload) and Note; the summary's counts\n"
     "                    then count them too\n"
     "  --format FORMAT   tsv (default), for reading: a header line, then one row per line\n"
     "                    with the columns Category, Kind, Group, Item, Type, Old and New; a\n"
     "                    control character in a field is written as \\t, \\r, \\n, \\0 or\n"
     "                    \\xHH, but a backslash is not escaped, so such a text cannot always\n"
     "                    be told from the same text written out\n"
     "                    json: an array of objects with the same keys, holding the exact texts\n"
     "\n"
     "Exit codes: 0 no difference shown, 1 differences shown, 2 failed or wrong usage.\n"},
    {TCliCommand::Report, "halvexa-cli report OLDER NEWER OUT.html",
     "Writes every difference between two snapshots (older to newer by creation time) as one\n"
     "self-contained HTML report, replacing OUT.html once the report is complete, and prints\n"
     "the number of differences written and the report's path. A failed or cancelled export\n"
     "leaves an existing OUT.html as it was. OUT.html cannot be one of the two snapshots.\n"
     "\n"
     "Exit codes: 0 done, 2 failed or wrong usage, 130 cancelled (Ctrl+C).\n"},
    {TCliCommand::Browse, "halvexa-cli browse FILE CATEGORY [--search TEXT] [--page N]",
     "Prints one page of 500 records of a snapshot file as tab-separated lines under a header\n"
     "line; \"first - last of total\" goes to stderr.\n"
     "\n"
     "  CATEGORY          keys, values, folders, files, programs, services, drivers or warnings\n"
     "  --search TEXT     only records containing TEXT (A to Z in any letter case)\n"
     "  --page N          the page to print, from 1 (default: 1)\n"
     "\n"
     "Exit codes: 0 done, 1 failed, 2 wrong usage.\n"},
    {TCliCommand::Find,
     "halvexa-cli find WORD [--in LIST] [--case] [--whole] [--look LIST] [--since YYYY-MM-DD] [--format tsv|json]",
     "Searches the live registry for WORD (at least 3 characters) as the Find in Registry\n"
     "window does, rates every hit and prints the hits in the window's order (Likely leftover\n"
     "first), with the window's summary on stderr. Registry searches run on Windows only.\n"
     "\n",
     true,
     "  --format FORMAT   tsv (default): a header line, then one hit per line with the columns\n"
     "                    Rating, Kind (key or value), Key, Value (empty for the default value),\n"
     "                    Type, Changed (yyyy-mm-dd hh:nn), Protected and Ticked (yes or no),\n"
     "                    Found in, Reason and Data; a tab, CR or LF in a field is written as\n"
     "                    \\t, \\r or \\n\n"
     "                    json: an array of objects with the same keys, Protected and Ticked\n"
     "                    as true or false\n"
     "\n"
     "Ratings: Likely leftover (what it points to is gone and nothing shows it is still\n"
     "used), Windows history (Windows' own record of something run or opened; removing it\n"
     "gains nothing), Check first (it may still belong to something, look before removing),\n"
     "Still in use (what it points to still exists) and Leave alone (Windows' own or shared\n"
     "by several programs; never put into a removal file).\n"
     "Protected: the entry cannot be opened for deleting, so Regedit will probably not be\n"
     "allowed to remove it; a removal file lists it as a comment only.\n"
     "Ticked shows the window's first ticks: the likely leftovers that Regedit may remove.\n"
     "\n"
     "Exit codes: 0 nothing found, 1 hits found, 2 failed or wrong usage, 130 cancelled\n"
     "(Ctrl+C; the hits found until then are printed).\n"},
    {TCliCommand::RegFiles,
     "halvexa-cli regfiles WORD NAME [find's search options] [--tick leftovers|all] [--folder DIR] [--force]",
     "Searches the registry for WORD as find does, then writes the pair of .reg files that the\n"
     "window's Create .reg files writes for the ticked hits: \"NAME - backup.reg\", which puts\n"
     "them back, and \"NAME - remove.reg\", which deletes them (not made when everything ticked\n"
     "is rated Leave alone). Prints the files' paths, the number of deletions and, when there\n"
     "are any, how many ticked entries were left out of the removal file because their backup\n"
     "could not be made complete (why goes to stderr). Nothing is removed until the removal\n"
     "file is imported.\n"
     "\n"
     "  NAME              the files' name, with or without a folder; a .reg ending, and\n"
     "                    \" - backup\" or \" - remove\" before it, are taken off. A folder in\n"
     "                    NAME must exist and takes the place of --folder, which may then\n"
     "                    not be given\n",
     true,
     "  --tick CHOICE     leftovers: the window's Tick likely leftovers, every likely leftover\n"
     "                    that Regedit may remove; all: every hit, also those rated Leave\n"
     "                    alone, which the removal file still leaves out (default: the\n"
     "                    window's first ticks, the same likely leftovers)\n"
     "  --folder DIR      where the files go, an existing folder (default:\n"
     "                    Documents\\Halvexa\\Registry backups, created when missing)\n"
     "  --force           replace files of the same name; without it, nothing is written\n"
     "                    when they exist\n"
     "\n"
     "Exit codes: 0 files written, 1 no files written (nothing ticked, the files exist, or\n"
     "failed), 2 wrong usage, 130 cancelled (Ctrl+C).\n"},
    {TCliCommand::Calibrate, "halvexa-cli calibrate OLDER NEWER [--apply]",
     "For two snapshots of one computer taken with the same choices and nothing installed in\n"
     "between, proposes the ignore patterns that would hide what still differs, each with the\n"
     "number of rows it hides, one a line; a summary goes to stderr. Each visible file and\n"
     "registry row proposes what the Compare window's Ignore this from now on proposes (the\n"
     "item; for a registry value its key), and several changed entries side by side propose\n"
     "the folder or key that holds them. Never proposed: a drive or registry root, anything\n"
     "less than three levels deep, your profile folder, or a folder or key that many programs\n"
     "share (such as AppData\\Local or SOFTWARE\\Microsoft); such rows stay visible.\n"
     "\n"
     "  --apply           add the proposals to your ignore list (its path is printed); refused\n"
     "                    when programs, services or drivers changed, since then something was\n"
     "                    installed in between and the other rows may be its own\n"
     "\n"
     "Exit codes: 0 done, 1 failed, 2 wrong usage, 130 cancelled (Ctrl+C).\n"},
    {TCliCommand::Undo,
     "halvexa-cli undo OLDER NEWER NAME [--folder DIR] [--all] [--force]",
     "Writes a pair of .reg files that put the registry back as OLDER had it, for the\n"
     "registry rows of the comparison (the visible ones, as compare lists them): \"NAME -\n"
     "undo.reg\" deletes the keys and values added since OLDER and gives back those removed\n"
     "or modified, from OLDER's records; \"NAME - backup.reg\" holds what the live registry\n"
     "has now for everything the undo file touches, and brings that back. Refused when the\n"
     "snapshots are from different computers or not from this one. Left out, each with a\n"
     "comment saying why: roots, keys less than three levels deep, the places Windows keeps\n"
     "for itself (system configuration and services, Windows Installer's records, policies),\n"
     "anything the live registry changed since NEWER, anything whose backup is incomplete,\n"
     "and data whose stored text two different values could have produced (a backslash\n"
     "sequence such as \\t, strings joined with \" | \", a malformed value). Prints every line\n"
     "of the undo file, the counts and the files' paths. Nothing changes until the undo file\n"
     "is imported.\n"
     "\n"
     "  NAME              the files' name, with or without a folder; a .reg ending, and\n"
     "                    \" - backup\" or \" - undo\" before it, are taken off. A folder in\n"
     "                    NAME must exist and takes the place of --folder\n"
     "  --folder DIR      where the files go, an existing folder (default:\n"
     "                    Documents\\Halvexa\\Registry backups, created when missing)\n"
     "  --all             also undo the rows hidden as background changes, duplicate views\n"
     "                    and one-sided hives\n"
     "  --force           replace an existing pair (either file of it); without it, nothing\n"
     "                    is written when either file exists\n"
     "\n"
     "Exit codes: 0 files written, 1 no files written (refused, nothing to undo, the files\n"
     "exist, or failed), 2 wrong usage, 130 cancelled (Ctrl+C).\n"},
};

// Both layouts call this rather than read Text themselves, which for find and regfiles would end
// before the search options.
std::string TextOf(const TUsage& usage) {
  std::string text = usage.Text;
  // Rest comes last, so find's own --format follows --since in one list of options. kSearchOptions
  // is made a std::string first because two const char pointers cannot be added with +.
  if (usage.WithSearchOptions) text += std::string(kSearchOptions) + usage.Rest;
  return text;
}

// Synopsis carries no line feed, so the first of the two ends its line and the second leaves an
// empty one. For info the result starts with "Usage: halvexa-cli info FILE", an empty line, then
// "Prints the properties of one snapshot file."
std::string UsageOf(const TUsage& usage) { return std::string("Usage: ") + usage.Synopsis + "\n\n" + TextOf(usage); }

}  // namespace

// The lookup returns at once when it finds a row; all that follows builds the whole help, which is
// therefore also what a TCliCommand value absent from kUsages gets. Such a value is no error here,
// and the result is never empty.
std::string CliUsageText(TCliCommand command) {
  for (const TUsage& usage : kUsages)
    if (usage.Command == command) return UsageOf(usage);
  std::string text = "Usage: ";
  for (const TUsage& usage : kUsages) {
    // The first synopsis follows "Usage: " on the same line; later ones get seven spaces, the
    // width of that word with its colon and space, so all stand in one column. The first row is
    // told by its address, which works because the loop variable is a reference into kUsages; with
    // a copy per row the address would never match, and the first synopsis would be indented too.
    if (&usage != kUsages) text += "       ";
    text += std::string(usage.Synopsis) + "\n";
  }
  // Has no row in kUsages, as it stands for every command, so it appears in this list only and not
  // among the sections below.
  text += "       halvexa-cli COMMAND --help\n";
  // Each section opens with a line feed, which leaves an empty line after the previous text, as
  // that ends with a line feed of its own. UsageOf would not do here, because it would repeat
  // "Usage: " before every command.
  for (const TUsage& usage : kUsages) text += "\n" + std::string(usage.Synopsis) + "\n\n" + TextOf(usage);
  return text;
}

}  // namespace hx
