#pragma once
// The escaping of the feedback mail's subject and body.
#include <string>

/// Encodes `URL` as application/x-www-form-urlencoded (UTF-8 bytes; everything but A-Z, a-z, 0-9 and
/// - . _ ~ as %XX with upper-case hex; a space as "+"), then writes every "+" as "%20". A "+" of the
/// input is already %2B by then, so only spaces become %20.
std::string MyEscapeURL(const std::string& URL);
