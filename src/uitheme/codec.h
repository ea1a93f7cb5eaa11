#pragma once
// The theme file reader shared by user files and the embedded documents.
#include <string_view>

#include "base/error.h"
#include "base/json.h"
#include "uitheme/uitheme.h"

namespace uitheme::codec {

// Checks the JSON types of the file's top-level keys (the object itself, the
// version, texts, tags, palette and roles); sections are checked when decoded.
base::Status CheckTypes(const base::Json& doc);

// The file's "version" (0 when absent).
int64_t Version(const base::Json& doc);

// Reads palette, roles, shape, space, type and the stored metadata over t.
// Keys the document lacks keep t's values. Errors: "palette %q: %w",
// "role %q: %w", "%s: %w" (section).
base::Status Fill(const base::Json& doc, Theme& t);

}  // namespace uitheme::codec
