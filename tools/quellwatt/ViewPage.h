// The live view's one page: plain HTML, CSS and script, served as it stands.
#pragma once

namespace qw::cli::view {

extern const char kPage[];

}  // namespace qw::cli::view
