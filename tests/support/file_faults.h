// Faults for the tests, put between the file layer and the system through its table of
// file calls (platform/file_calls.h): a failed create, write, fsync, rename, removal,
// lock-file open or flock at a chosen call, and a kill at a named moment of a save. Only
// test programs link this.
//
// In-process a test sets them with FailAt and KillAt, which put the table in place, and
// takes them away with Clear. The table allocates nothing on the calls it stands between,
// so that a fault may wait under memory that a test makes run out. A test program that the fault
// suite starts as a child (tests/faults/fault_driver) takes them from its environment
// with ArmFromEnvironment:
//
//   WAVORA_TEST_FAULTS="write:3:ENOSPC:.TYD;rename:1:EIO"
//       the third write to a file whose name holds ".TYD" fails with ENOSPC, the next
//       rename with EIO (op:call:errno[:part of the file name]; "syncfolder" names the
//       sync of the folder a file was renamed into, by the folder's name; "unlink" the
//       removal of a temporary file; "open" any open of a lock file, "openwrite" one for
//       writing (making a lock file is one), "flock" a lock taken or asked for through
//       one; a call "*" fails every such call from then on, e.g.
//       "openwrite:*:EACCES:CALC.DAT.lock" for a lock file that this user may only read,
//       "open:*:EACCES:CALC.DAT.lock" for one this user may not open at all,
//       "flock:*:ENOLCK" for a file system without locks);
//   WAVORA_TEST_KILL_AT="save.renamed:2"
//       the process kills itself the second time it passes that moment.
#pragma once

#include <string>

namespace wv::faults {

enum class Op { Create, Write, Fsync, Rename, SyncFolder, Unlink, Open, OpenWrite, Flock };

// The `nth` call of `op` from now (1 = the next) whose file name contains `part` fails
// with `err`, once. Several faults may wait at a time.
void FailAt(Op op, int nth, int err, const std::string& part = std::string());
// Kills the process the `nth` time from now that it passes the moment `name`.
void KillAt(const std::string& name, int nth);
// Drops every waiting fault and kill and puts the real file calls back: each test that
// sets faults clears them at its end (its TearDown), so that the tests after it in the
// same process, allocation sweeps among them, run on the file layer as the programs do.
void Clear();
// Adds the faults and kills that WAVORA_TEST_FAULTS and WAVORA_TEST_KILL_AT name.
void ArmFromEnvironment();

}  // namespace wv::faults
