# Export writers read back by independent readers (Python csv/sqlite3/openpyxl,
# xmllint, xsltproc, unzip); the office-suite conversions skip without soffice.
if(TARGET quarn_transfer_core)
  quarn_add_test(NAME test_transfer_writers SOURCES test_writers.cpp LIBS quarn_transfer_core TIMEOUT 600)
endif()
