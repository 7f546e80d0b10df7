#include "shell/load_error_page.hpp"

#include "shell/notice_page.hpp"
#include "shell/site_name.hpp"

namespace questry::shell {

namespace {

struct Words {
  std::string_view heading;
  // "{host}", "{reason}" and "{status}" are filled in, escaped.
  std::string_view explanation;
};

Words words_for(LoadFailure kind) {
  switch (kind) {
    case LoadFailure::Offline:
      return {"You appear to be offline",
              "This computer has no network connection, so {host} could not be reached. "
              "Varnel Questry tries again by itself as soon as the network is back."};
    case LoadFailure::HostNotFound:
      return {"Server not found",
              "The address of {host} could not be found. Check it and your network's name service."};
    case LoadFailure::ConnectionRefused:
      return {"Can't connect to the server",
              "The server at {host} refused the connection. The service may be down or restarting; try "
              "again in a moment."};
    case LoadFailure::Unreachable:
      return {"Can't reach the server", "There is no route to {host} from this network."};
    case LoadFailure::TimedOut:
      return {"The server took too long to answer",
              "The server at {host} did not answer in time. It may be busy; try again."};
    case LoadFailure::UntrustedCertificate:
      return {"The connection is not secure",
              "Varnel Questry did not load this page because the certificate of {host} cannot be trusted: {reason}. "
              "Someone may be intercepting the connection, or the server is set up wrongly. If this goes on, "
              "contact your administrator."};
    case LoadFailure::EmptyErrorResponse:
      return {"The server could not show this page",
              "The server at {host} answered with error {status} and sent nothing to show."};
    case LoadFailure::Other:
      break;
  }
  return {"This page could not be loaded", "Something went wrong while loading a page from {host}."};
}

std::string_view reason_for(CertificateProblem problem) {
  switch (problem) {
    case CertificateProblem::UnknownIssuer: return "it is not signed by an authority this computer trusts";
    case CertificateProblem::WrongHost: return "it was issued for a different site";
    case CertificateProblem::NotYetValid: return "it is not valid yet";
    case CertificateProblem::Expired: return "it has expired";
    case CertificateProblem::Revoked: return "it has been revoked";
    case CertificateProblem::Insecure: return "it relies on an insecure algorithm";
    case CertificateProblem::Other: break;
  }
  return "it failed the check";
}

void fill(std::string& text, std::string_view slot, std::string_view value) {
  if (const auto at = text.find(slot); at != std::string::npos) text.replace(at, slot.size(), value);
}

std::string explanation_of(const FailedLoad& failure) {
  std::string text(words_for(failure.kind).explanation);
  fill(text, "{reason}", reason_for(failure.certificate));
  fill(text, "{status}", std::to_string(failure.http_status));
  // Last: a host cannot bring a slot of its own in.
  fill(text, "{host}", site_name(failure.url).value_or("the site"));
  return text;
}

}  // namespace

std::string load_error_page(const FailedLoad& failure) {
  const std::string explanation = explanation_of(failure);
  return notice_page({.heading = words_for(failure.kind).heading,
                      .explanation = explanation,
                      .address = failure.url,
                      .detail = failure.engine_message,
                      .retry_url = failure.url});
}

std::string_view load_failure_name(LoadFailure kind) {
  switch (kind) {
    case LoadFailure::Offline: return "offline";
    case LoadFailure::HostNotFound: return "host not found";
    case LoadFailure::ConnectionRefused: return "connection refused";
    case LoadFailure::Unreachable: return "unreachable";
    case LoadFailure::TimedOut: return "timed out";
    case LoadFailure::UntrustedCertificate: return "certificate";
    case LoadFailure::EmptyErrorResponse: return "empty error response";
    case LoadFailure::Other: break;
  }
  return "other";
}

bool retries_when_online(LoadFailure kind) {
  // The server itself answered: a network coming back changes nothing.
  return kind != LoadFailure::EmptyErrorResponse;
}

}  // namespace questry::shell
