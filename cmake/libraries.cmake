# zarn_public_library(<target> <export name>)
# Makes <target> one of the libraries other projects use: the alias
# zarn::<export name> (the same name a consumer of the installed package
# links), C++20 for whoever links it, and the include directory from which
# its public headers are written as <zarn/<layer>/...>: the layer's own
# include/ folder in the build tree, the install's include folder once
# installed. Nothing else of the layer is on a consumer's include path.
# The target is added to the package's export set.
include(GNUInstallDirs)

function(zarn_public_library target export_name)
  add_library(zarn::${export_name} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name})
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  set_property(GLOBAL APPEND PROPERTY ZARN_EXPORTED_TARGETS ${target})
endfunction()
