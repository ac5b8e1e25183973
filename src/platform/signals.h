#pragma once

namespace zemu::platform {

// SIGINT, SIGTERM, SIGHUP and SIGQUIT end the run cleanly: the terminal's
// settings are put back, the files of the job under way that carry a name
// are removed, and the process then ends by the same signal, so that its
// caller sees how it ended. A signal that was ignored when the program
// started stays ignored.
void catch_exit_signals();

// While held, those signals wait; a step on a file and the record of it
// thus happen together as far as the handler can see. Not nested.
void hold_exit_signals();
void release_exit_signals();

// --- Supplied by the program -----------------------------------------------
// Defined in a layer above; tools/check_layers.sh lets nothing else of this
// layer be defined outside its folder.
//
// Removes the named files of the job under way (the driver records them);
// called from the signal handler, so it may only use calls that are safe
// there.
void remove_job_files();
// --- end of what the program supplies ---------------------------------------

}  // namespace zemu::platform
