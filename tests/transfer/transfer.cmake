# Export writers read back by independent readers (Python csv/sqlite3/openpyxl,
# xmllint, xsltproc, unzip); the office-suite conversions skip without soffice.
if(TARGET quarn_transfer_core)
  quarn_add_test(NAME test_transfer_writers SOURCES test_writers.cpp LIBS quarn_transfer_core TIMEOUT 600)
endif()
if(TARGET quarn-sql AND TARGET quarn_transfer_core)
  quarn_add_test(NAME test_transfer_export_cli SOURCES test_export_cli.cpp LIBS Qt6::Core)
  add_dependencies(test_transfer_export_cli quarn-sql)
endif()
if(TARGET quarn_transfer)
  quarn_add_test(NAME test_transfer_export_dialog SOURCES test_export_dialog.cpp LIBS quarn_transfer)
endif()
