# Helpers that make the engine's layers and the other libraries.

# lumo_include_root(folder dir out_var)
# A directory in the build tree that holds only <folder> (a link to dir), so that a library using it
# as its include directory offers "<folder>/x.h" and nothing else of the tree beside it.
function(lumo_include_root folder dir out_var)
  set(root ${PROJECT_BINARY_DIR}/include_roots/${folder})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${dir} ${root}/${folder} SYMBOLIC)
  endif()
  set(${out_var} ${root} PARENT_SCOPE)
endfunction()

# lumo_layer(name SOURCES file... [LINK lower_layer...] [DEPS target...])
# One engine layer: a static library of the folder it is called from. Its headers are reached as
# "<folder>/x.h"; it sees only its own folder and those of the layers it links, so an include of a
# higher layer does not compile.
function(lumo_layer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK;DEPS" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  lumo_include_root(${folder} ${CMAKE_CURRENT_SOURCE_DIR} root)
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${root}> $<INSTALL_INTERFACE:include/lumo>)
  target_link_libraries(${name} PUBLIC ${ARG_LINK} ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES EXPORT_NAME ${folder} LUMO_FOLDER ${folder})
endfunction()

# lumo_library(name DIRS dir... [DEPS target...] [INCLUDE dir...])
# A static library of every .cpp under the given directories; an interface library while empty.
function(lumo_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;INCLUDE" ${ARGN})
  set(srcs)
  foreach(d IN LISTS ARG_DIRS)
    file(GLOB s CONFIGURE_DEPENDS "${d}/*.cpp" "${d}/*.c")
    list(APPEND srcs ${s})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${ARG_INCLUDE})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ARG_INCLUDE})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
