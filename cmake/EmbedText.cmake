# tandrel_embed_text(OUT_VAR SYMBOL FILE): turns a text file into a .cpp that defines
#   extern const char SYMBOL[];  (the whole file as bytes, NUL-terminated)
# so data files under resources/ are compiled into the programs. Generated at configure time
# (so any folder's target can use it); editing the file re-runs the configuration.
function(tandrel_embed_text out_var symbol file)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded_${symbol}.cpp")
  file(READ "${file}" hex HEX)
  # Character literals: bytes above 0x7f (UTF-8) are no narrowing conversion then.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," body "${hex}")
  file(CONFIGURE OUTPUT "${out}"
       CONTENT "// Generated from ${file}; do not edit.\nextern const char ${symbol}[];\nconst char ${symbol}[] = {${body}0};\n")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()
