#pragma once

#include <string>

namespace KestrolynHostTests {

// The editor's one-time tour offer marked as made in the data root's
// preferences, as after a first opening on the user's machine: the offer,
// centred over the editor, would lie over what a test clicks or pictures.
// Every program that compiles this file also has the data root CTest gives
// it (KESTROLYN_DATA_ROOT) marked before its first test.
void MarkHostTourOfferMade(const std::string& dataRoot);

} // namespace KestrolynHostTests
