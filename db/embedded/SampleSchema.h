#pragma once
// The content of a new sample database: the dictionary, the users SYS,
// SYSTEM, SCOTT and HR (password verifiers only) and their demo schemas.

#include <QByteArray>
#include <QStringList>

namespace quarn::embedded {

// The bytes of a freshly built sample database file. Built once per process
// and then copied, so that creating a sample file stays fast.
QByteArray sampleImage();

// The statements that fill a schema, run as SYS with CURRENT_SCHEMA set.
QStringList scottScript();
QStringList hrScript();

} // namespace quarn::embedded
