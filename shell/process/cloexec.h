#pragma once
// Descriptors that never leak into a program the shell starts. Linux creates them close-on-exec in one call;
// macOS has no such call and marks them right after (its spawns close everything else anyway, see
// run_tool.cpp). One file per platform beside this header.

namespace lunvar {

// A pipe with both ends close-on-exec; false (errno set) when it cannot be made.
bool cloexec_pipe(int fds[2]);
// A socket that is close-on-exec; -1 (errno set) when it cannot be made.
int cloexec_socket(int domain, int type);

}  // namespace lunvar
