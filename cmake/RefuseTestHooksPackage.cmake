# CPack's project configuration of a build made with TANDREL_UPDATER_TEST_HOOKS: no package.
message(FATAL_ERROR
  "This build has the updater's test hooks (TANDREL_UPDATER_TEST_HOOKS): its skyren would trust "
  "a key and run an installer named in the user's settings. Package a build without them: "
  "scripts/package.sh (the \"package\" preset).")
