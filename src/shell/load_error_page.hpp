#pragma once
// The page a web view shows in place of a top-level page that could not be loaded: what failed
// in plain words, the address, and Retry, in the window's dark look. The engine's own error
// text would be unreadable on the window's background and offer no way back.
#include <string>
#include <string_view>

namespace questry::shell {

enum class LoadFailure {
  Offline,               // the machine has no network
  HostNotFound,          // the name did not resolve
  ConnectionRefused,     // nothing listens there
  Unreachable,           // no route to the host or its network
  TimedOut,
  UntrustedCertificate,  // never with a way past it
  EmptyErrorResponse,    // an error status and nothing to show with it
  Other,
};

// Why a certificate failed its check, as far as the reason can be told.
enum class CertificateProblem { UnknownIssuer, WrongHost, NotYetValid, Expired, Revoked, Insecure, Other };

struct FailedLoad {
  LoadFailure kind = LoadFailure::Other;
  std::string url;
  // The engine's own words, shown small for whoever diagnoses the failure; may be empty.
  std::string engine_message;
  CertificateProblem certificate = CertificateProblem::Other;  // for UntrustedCertificate
  int http_status = 0;                                         // for EmptyErrorResponse
};

// The page; every text from outside is escaped, and Retry leads to the failed address.
std::string load_error_page(const FailedLoad& failure);

// A short name for logs: "offline", "certificate", …
std::string_view load_failure_name(LoadFailure kind);

// Whether the page for `kind` should be tried again by itself when the network comes back.
bool retries_when_online(LoadFailure kind);

}  // namespace questry::shell
