#pragma once
// The shell program is linked with libcurl, which brings GnuTLS in through one of its own libraries although
// the shell's requests never use it (libcurl speaks TLS through OpenSSL). GnuTLS sets itself up the moment it
// is loaded (its algorithms, the PKCS #11 modules), half a megabyte of memory the shell never needs. GnuTLS
// skips that when asked in the environment at load time, which for the shell program means across the exec
// from the process entry. The shell program withdraws the request before anything else, so that no child
// (the core, the web processes, which do use GnuTLS) starts without its set-up.

namespace lunvar {

// In the process entry, before the exec: asks for the deferral, unless the environment already says
// something of its own about it.
void tls_kurulumunu_ertele();
// In the shell program, first thing: withdraws what the process entry asked for and nothing else.
void tls_ertelemesini_geri_al();

}  // namespace lunvar
