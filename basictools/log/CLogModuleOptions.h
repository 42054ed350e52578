#pragma once

// Options of the logger that one module (the AAX module) asks for; each
// module that links the logger has its own. Off unless set.

#include <string>

// The OutputFile value of "log.conf" may begin with a folder placeholder:
// "${DESKTOP_DIR}", "${DOWNLOADS_DIR}", "${USER_DIR}" or "${CONF_DIR}" (the
// folder of the "log.conf" read).
void SetLogFolderPlaceholders(bool replace);

// Replaces the first "${...}" of the text by its folder (no trailing "/").
// True when there was none or it was replaced; false, with the text as it
// was, for an unknown name or a folder that cannot be read.
bool ReplaceFolderPlaceholder(std::string& text, const std::string& confFolder);
