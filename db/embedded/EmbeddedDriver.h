#pragma once
// Registers the embedded Oracle-dialect database as driver "embedded".
// Server text: "" or "embedded" -> the per-user sample database;
// "embedded:PATH" -> the database in PATH (created with the sample content
// when missing).

namespace quarn {

void registerEmbeddedDriver();

} // namespace quarn
