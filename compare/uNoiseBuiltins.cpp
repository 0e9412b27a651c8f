// The built-in table of Windows background changes. Patterns use short registry roots and
// "?:\" for any drive; they apply to file and registry rows alike.
#include "compare/uNoiseBuiltins.h"

#include <iterator>

namespace hx {
namespace {

// The rules hold plain pointers to these notes and copy no text. That works because string
// literals live as long as the program; a note built at run time would need an owner that outlives
// every rule pointing to it.
constexpr const char* kHardwareNote = "Hardware list that Windows rebuilds at every start";
// Shared by more than the Explorer keys: the CloudStore, Search and AppCompatFlags rules carry it
// too, so a change of wording has to suit them all.
constexpr const char* kHistoryNote = "Explorer and Start menu history (recent files, folder views, usage counts)";
// Also explains entries of installed applications, such as the Office telemetry and Chrome rules,
// not only those of Windows itself.
constexpr const char* kActivityNote = "Windows background activity (telemetry, time sync, networking, scheduled tasks)";
// Attached to the whole of kTempFilePatterns by BuiltinNoiseRules, so a pattern put in that table
// gets this explanation without naming it. A pattern that needs another note belongs in
// kRulesWithNotes.
constexpr const char* kTempFilesNote = "Temporary, cache and log files";
// Attached in the same way to each entry of kHousekeepingPatterns.
constexpr const char* kHousekeepingNote = "Database and web-page engine housekeeping files";

// Rules that name their note one by one, because this table mixes several notes. A leading "*"
// stands for any root, so one line reaches the same key under HKLM, HKCU or a user's hive, while a
// line starting with HKLM stays within that root. "?" is exactly one character: "\T?" fits a value
// named T1 but not one named Type, and "S-1-5-1?" fits S-1-5-18 but not an account SID starting
// with S-1-5-21. The raw strings keep each backslash single, as it stands in a path.
constexpr TBuiltinNoiseRule kRulesWithNotes[] = {
    {R"(HKLM\HARDWARE)", kHardwareNote},
    {R"(*\Microsoft\Windows\Shell\BagMRU)", kHistoryNote},
    {R"(*\Microsoft\Windows\Shell\Bags)", kHistoryNote},
    {R"(*\Microsoft\Windows\Shell\MuiCache)", kHistoryNote},
    {R"(*\CurrentVersion\Explorer\ComDlg32)", kHistoryNote},
    {R"(*\CurrentVersion\Explorer\RecentDocs)", kHistoryNote},
    {R"(*\CurrentVersion\Explorer\UserAssist)", kHistoryNote},
    {R"(*\CurrentVersion\Explorer\TypedPaths)", kHistoryNote},
    {R"(*\CurrentVersion\Explorer\RunMRU)", kHistoryNote},
    {R"(*\CurrentVersion\Explorer\StreamMRU)", kHistoryNote},
    {R"(*\CurrentVersion\Explorer\WordWheelQuery)", kHistoryNote},
    {R"(*\CurrentVersion\Explorer\FeatureUsage)", kHistoryNote},
    {R"(*\CurrentVersion\Explorer\SessionInfo)", kHistoryNote},
    {R"(*\CurrentVersion\Explorer\Modules\NavPane)", kHistoryNote},
    {R"(*\CurrentVersion\Explorer\Prelaunch)", kHistoryNote},
    {R"(*\CurrentVersion\Start\LaunchSessionId)", kHistoryNote},
    {R"(*\CurrentVersion\Start\Config)", kHistoryNote},
    {R"(*\CurrentVersion\Ext\Stats)", kHistoryNote},
    {R"(*\AppCompatFlags\Compatibility Assistant\Store)", kHistoryNote},
    {R"(*\CurrentVersion\CloudStore)", kHistoryNote},
    {R"(*\CurrentVersion\AppModel\SystemAppData)", kHistoryNote},
    {R"(*\Local Settings\MrtCache)", kHistoryNote},
    {R"(*\CurrentVersion\Search\JumplistData)", kHistoryNote},
    {R"(*\CurrentVersion\Search\InstalledWin32AppsRevision)", kHistoryNote},
    {R"(*\CurrentVersion\Start\SearchBoxOffsetY)", kHistoryNote},
    {R"(*\CurrentVersion\Explorer\StartPage\FavoritesRemovedChanges)", kHistoryNote},
    {R"(*\CurrentVersion\RulesEngine)", kActivityNote},
    {R"(*\CurrentVersion\Internet Settings\Wpad)", kActivityNote},
    {R"(HKLM\SYSTEM\CurrentControlSet\Services\bam\State)", kActivityNote},
    {R"(HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces\*\Lease*)", kActivityNote},
    {R"(HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces\*\T?)", kActivityNote},
    {R"(HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces\*\DhcpInterfaceOptions)", kActivityNote},
    {R"(HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Dhcp*)", kActivityNote},
    {R"(HKLM\SYSTEM\CurrentControlSet\Services\UmPass\Enum)", kActivityNote},
    {R"(*\Windows NT\CurrentVersion\HostActivityManager)", kActivityNote},
    {R"(HKLM\SYSTEM\CurrentControlSet\Services\W32Time\SecureTimeLimits)", kActivityNote},
    {R"(HKLM\SYSTEM\CurrentControlSet\Services\VSS\Diag)", kActivityNote},
    {R"(HKLM\SYSTEM\CurrentControlSet\Control\Class\*\VerbInfo)", kActivityNote},
    {R"(HKLM\SYSTEM\Software\Microsoft\TIP\AggregateResults)", kActivityNote},
    {R"(HKLM\SOFTWARE\Microsoft\IdentityCRL)", kActivityNote},
    {R"(HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Diagnostics\DiagTrack)", kActivityNote},
    {R"(*\Software\Microsoft\Office\*\Common\ClientTelemetry)", kActivityNote},
    {R"(HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Wosc)", kActivityNote},
    {R"(HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\VFUProvider)", kActivityNote},
    {R"(HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\WindowsUpdate)", kActivityNote},
    {R"(*\CurrentVersion\Group Policy\ServiceInstances)", kActivityNote},
    {R"(HKLM\SOFTWARE\Microsoft\Windows\Windows Error Reporting)", kActivityNote},
    {R"(HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Notifications\Data)", kActivityNote},
    {R"(HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Schedule\TaskCache\Tasks\*\DynamicInfo)", kActivityNote},
    {R"(HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\SoftwareProtectionPlatform\ServiceSessionId)", kActivityNote},
    {R"(*\Microsoft\Windows Search\UsnNotifier)", kActivityNote},
    {R"(HKLM\SOFTWARE\Microsoft\Windows Defender\Signature Updates)", kActivityNote},
    {R"(HKLM\SOFTWARE\Microsoft\Debug Engine\Servers)", kActivityNote},
    {R"(HKLM\SYSTEM\CurrentControlSet\Control\hivelist)", kActivityNote},
    {R"(*\Software\Google\Chrome\PreferenceMACs)", kActivityNote},
    {R"(*\Google\Update\ClientState\*\lastrun)", kActivityNote},
    {R"(*\Google\Update\ClientStateMedium\*\LastWasDefault)", kActivityNote},
    {R"(HKU\S-1-5-1?\Software\Microsoft\Windows\CurrentVersion\Internet Settings\Wpad)", kActivityNote},
};

// The program's own data folder is listed under its current and its former name.
constexpr const char* kTempFilePatterns[] = {
    R"(?:\Windows\Prefetch)",
    R"(?:\Windows\Temp)",
    R"(?:\Windows\Logs)",
    R"(?:\Windows\System32\LogFiles)",
    R"(?:\Windows\System32\winevt\Logs)",
    R"(?:\Windows\System32\config)",
    R"(?:\Windows\System32\sru)",
    R"(?:\Windows\SoftwareDistribution\DataStore)",
    R"(?:\Windows\SoftwareDistribution\Logs)",
    R"(?:\Windows\SoftwareDistribution\Download)",
    R"(?:\Windows\ServiceProfiles)",
    R"(?:\Windows\bootstat.dat)",
    R"(?:\Windows\appcompat)",
    R"(?:\Windows\System32\InstallMonitorLog.csv)",
    R"(?:\ProgramData\Microsoft\IntuneManagementExtension\Logs)",
    R"(?:\Windows\System32\catroot2)",
    R"(?:\Windows\ServiceState)",
    R"(?:\ProgramData\NVIDIA Corporation\Drs\nvAppTimestamps)",
    R"(?:\ProgramData\Microsoft\Windows Defender)",
    R"(?:\ProgramData\Microsoft\Windows\WER)",
    R"(?:\ProgramData\Microsoft\Search\Data)",
    R"(?:\ProgramData\Microsoft\Diagnosis)",
    R"(?:\$Recycle.Bin)",
    R"(?:\System Volume Information)",
    R"(?:\pagefile.sys)",
    R"(?:\swapfile.sys)",
    R"(?:\hiberfil.sys)",
    R"(?:\DumpStack.log*)",
    R"(*\AppData\Local\Temp)",
    R"(*\AppData\Local\CrashDumps)",
    R"(*\AppData\Local\D3DSCache)",
    R"(*\AppData\Local\Microsoft\Windows\Explorer)",
    R"(*\AppData\Local\Microsoft\Windows\Caches)",
    R"(*\AppData\Local\Microsoft\Windows\Notifications)",
    R"(*\AppData\Local\NVIDIA\DXCache)",
    R"(*\AppData\Local\NVIDIA\GLCache)",
    R"(?:\ProgramData\USOPrivate)",
    R"(?:\ProgramData\USOShared\Logs)",
    R"(?:\ProgramData\Microsoft\Windows\AppRepository\StateRepository-*)",
    R"(*\AppData\Local\Packages\Microsoft.Windows.StartMenuExperienceHost_*\LocalState)",
    R"(*\AppData\Local\Packages\MicrosoftWindows.Client.CBS_*\LocalState\Search)",
    R"(*\AppData\Local\Quorvik\Dostrevan)",
    R"(*\AppData\Local\Quorvik\Halvexa)",
    R"(*\AppData\Local\Microsoft\Windows\INetCache)",
    R"(*\AppData\Local\Microsoft\Windows\WebCache)",
    R"(*\AppData\Roaming\Microsoft\Windows\Recent)",
    R"(*\AppData\Local\Google\Chrome\User Data)",
    R"(*\AppData\Local\Microsoft\Edge\User Data)",
    R"(*\AppData\*\Mozilla\Firefox\Profiles)",
    R"(*\NTUSER.DAT*)",
    R"(*\UsrClass.dat*)",
};

// Patterns tied to a file name or folder name, wherever it occurs. Since "*" also runs across
// backslashes, "*-wal" fits C:\Data\app.db-wal at any depth. The first three are the side files
// SQLite keeps next to a database, and MANIFEST-*, CURRENT, LOCK and LOG are names LevelDB uses in
// its folder. With no drive or root in front, these lines can match registry paths as well, so a
// short new ending here may hide far more than the files it was meant for.
constexpr const char* kHousekeepingPatterns[] = {
    R"(*-wal)",
    R"(*-shm)",
    R"(*-journal)",
    R"(*.log1)",
    R"(*.log2)",
    R"(*\EBWebView\*)",
    R"(*\CefCache\*)",
    R"(*\leveldb\*)",
    R"(*\LocalStorage\*.ldb)",
    R"(*\LocalStorage\*.log)",
    R"(*\LocalStorage\MANIFEST-*)",
    R"(*\LocalStorage\CURRENT)",
    R"(*\LocalStorage\LOCK)",
    R"(*\LocalStorage\LOG)",
    R"(*\LocalStorage\LOG.old)",
    R"(*\Network\Cookies)",
    R"(*\Network\Network Persistent State)",
    R"(*\Network\TransportSecurity)",
    R"(*\Network\Reporting and NEL)",
    R"(*\Network\Trust Tokens)",
    R"(*\AC\TokenBroker\Cache\*)",
    R"(*\AppData\Local\Microsoft\Windows\SharedWebView\*)",
};

}  // namespace

// Joins the three tables into one list, and the order of the joins is the order of matching. The
// vector is built anew on each call and belongs to the caller, who may change or extend it without
// affecting later calls; the texts it points to are shared.
std::vector<TBuiltinNoiseRule> BuiltinNoiseRules() {
  // These come first, so where one of them overlaps a pattern of the later tables, its own note is
  // the one shown.
  std::vector<TBuiltinNoiseRule> rules(std::begin(kRulesWithNotes), std::end(kRulesWithNotes));
  // Pattern and note are both const char*, so swapping them here would still compile and would
  // turn the explanation into the pattern.
  for (const char* pattern : kTempFilePatterns) rules.push_back({pattern, kTempFilesNote});
  // Last because these patterns are the least tied to a place. A file
  // C:\Users\x\AppData\Local\Temp\a.db-wal fits both "*\AppData\Local\Temp" and "*-wal"; with this
  // order it is explained as a temporary file, and with the loops exchanged it would be called
  // database housekeeping.
  for (const char* pattern : kHousekeepingPatterns) rules.push_back({pattern, kHousekeepingNote});
  return rules;
}

}  // namespace hx
