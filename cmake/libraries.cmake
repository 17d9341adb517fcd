# zarn_public_library(<target> <export name>)
# Makes <target> one of the libraries other projects use: the alias
# zarn::<export name> (the same name a consumer of the installed package
# links), C++20 for whoever links it, and the include directory from which
# headers are written as <cmdline/...>, <cli/...> and <harness/...>: the
# project root in the build tree, the include folder once installed.
# The target is added to the package's export set.
include(GNUInstallDirs)

function(zarn_public_library target export_name)
  add_library(zarn::${export_name} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name})
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  set_property(GLOBAL APPEND PROPERTY ZARN_EXPORTED_TARGETS ${target})
endfunction()
