# The bundle: the client's shipped resources laid out in <tree>/bundle/ from the plain sources in
# resources/. The files the client reads encoded are encoded with the build's own key (made once
# per tree and kept across rebuilds), the hot-key rows become their database, the pictures are
# drawn from their table, everything else is copied as it is. Included after the tools and the
# tests, since it runs the one and feeds the other.
if(ZK_FUZZ)
  return()
endif()

set(ZK_RESOURCES_DIR ${PROJECT_SOURCE_DIR}/resources)
set(ZK_BUNDLE_DIR ${CMAKE_BINARY_DIR}/bundle)
set(ZK_BUNDLE_KEY ${ZK_BUNDLE_DIR}/zkres.key)
set(ZK_BUNDLE_OUTPUTS "")

# The key has no inputs: it is made only when it is missing, so encoded files made before stay
# readable with it.
add_custom_command(
  OUTPUT ${ZK_BUNDLE_KEY}
  COMMAND zk-encode keygen ${ZK_BUNDLE_KEY}
  COMMENT "Making the bundle's resource key"
  VERBATIM)
list(APPEND ZK_BUNDLE_OUTPUTS ${ZK_BUNDLE_KEY})

# The push server's scrambler key: six bytes made once per tree, like the resource key, and kept
# outside the bundle folder so that it ships only inside the encoded product settings. The
# simulator's push server is given the same value (the tests read it from the bundle).
set(ZK_PUSH_KEY ${CMAKE_BINARY_DIR}/keys/pushkey.hex)
add_custom_command(
  OUTPUT ${ZK_PUSH_KEY}
  COMMAND zk-encode hexkey ${ZK_PUSH_KEY} 6
  COMMENT "Making the push server's key"
  VERBATIM)

# Read encoded by the client. The product settings get the generated settings on the way.
foreach(name PV-info.plist componentreg.xml requirementsmap.xml requirementsCfg.xml sysparam.xml)
  set(out ${ZK_BUNDLE_DIR}/${name}.encode)
  set(settings "")
  set(generated "")
  if(name STREQUAL "PV-info.plist")
    set(settings --setting notify-center-pushkey ${ZK_PUSH_KEY})
    set(generated ${ZK_PUSH_KEY})
  endif()
  add_custom_command(
    OUTPUT ${out}
    COMMAND zk-encode encode ${ZK_BUNDLE_KEY} ${ZK_RESOURCES_DIR}/${name} ${out} ${settings}
    DEPENDS ${ZK_RESOURCES_DIR}/${name} ${ZK_BUNDLE_KEY} ${generated} zk-encode
    COMMENT "Encoding ${name} into the bundle"
    VERBATIM)
  list(APPEND ZK_BUNDLE_OUTPUTS ${out})
endforeach()

add_custom_command(
  OUTPUT ${ZK_BUNDLE_DIR}/hotkey.sqlite
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZK_BUNDLE_DIR}
  COMMAND zk-hotkeys ${ZK_RESOURCES_DIR}/hotkeys.tsv ${ZK_BUNDLE_DIR}/hotkey.sqlite
  DEPENDS ${ZK_RESOURCES_DIR}/hotkeys.tsv zk-hotkeys
  COMMENT "Building the hot-key database"
  VERBATIM)
list(APPEND ZK_BUNDLE_OUTPUTS ${ZK_BUNDLE_DIR}/hotkey.sqlite)

# The pictures, drawn by zk-images from their table at 1x and 2x into the bundle's top folder,
# where lookups by name find them. Each row names its files; a change of the table configures
# again, so a new row is all a new picture takes. A bad row fails the build with its line.
set(ZK_IMAGE_TABLE ${ZK_RESOURCES_DIR}/images.tsv)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZK_IMAGE_TABLE})
file(STRINGS ${ZK_IMAGE_TABLE} rows REGEX "^[A-Za-z0-9][A-Za-z0-9_/-]*\t")
set(images "")
foreach(row ${rows})
  string(REGEX MATCH "^[^\t]+" name "${row}")
  list(APPEND images ${ZK_BUNDLE_DIR}/${name}.png ${ZK_BUNDLE_DIR}/${name}@2x.png)
endforeach()
add_custom_command(
  OUTPUT ${images}
  COMMAND zk-images ${ZK_IMAGE_TABLE} ${ZK_RESOURCES_DIR}/styles.css ${ZK_BUNDLE_DIR}
  DEPENDS ${ZK_IMAGE_TABLE} ${ZK_RESOURCES_DIR}/styles.css zk-images
  COMMENT "Drawing the bundle's pictures"
  VERBATIM)
list(APPEND ZK_BUNDLE_OUTPUTS ${images})

# Shipped plain: the information list, the style sheet, the key definitions, and whatever the
# help folder holds (with its sub-folders).
set(ZK_BUNDLE_PLAIN Info.plist styles.css)
list(APPEND ZK_BUNDLE_PLAIN keysdefine.txt)
# A deployment's client identity, when one is supplied (never committed).
if(EXISTS ${ZK_RESOURCES_DIR}/cli.p12)
  list(APPEND ZK_BUNDLE_PLAIN cli.p12)
endif()
file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${ZK_RESOURCES_DIR} ${ZK_RESOURCES_DIR}/help/*)
list(APPEND ZK_BUNDLE_PLAIN ${files})
# The hybrid pages: their web folder and the table of their native events.
file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${ZK_RESOURCES_DIR} ${ZK_RESOURCES_DIR}/www/*)
list(APPEND ZK_BUNDLE_PLAIN hybridevent.plist ${files})
foreach(name ${ZK_BUNDLE_PLAIN})
  set(out ${ZK_BUNDLE_DIR}/${name})
  get_filename_component(dir ${out} DIRECTORY)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${ZK_RESOURCES_DIR}/${name} ${out}
    DEPENDS ${ZK_RESOURCES_DIR}/${name}
    COMMENT "Copying ${name} into the bundle"
    VERBATIM)
  list(APPEND ZK_BUNDLE_OUTPUTS ${out})
endforeach()

add_custom_target(zk_bundle ALL DEPENDS ${ZK_BUNDLE_OUTPUTS})

# The tests read the bundle of their tree, so it is laid out before they are built.
if(TARGET zk_test_support)
  add_dependencies(zk_test_support zk_bundle)
endif()
