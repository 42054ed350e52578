# JUCE and the VST3 SDK that JUCE carries, each module compiled once per build tree into a static
# library of ours.
#   kestrolyn_juce       JUCE's GUI, OpenGL, data, event and audio-device modules: linked by the
#                        deliverables.
#   kestrolyn_juce_host  kestrolyn_juce plus juce_audio_processors with VST3 hosting: linked by the
#                        test hosts and the render tool, which load the bundle as a host does. Only
#                        juce_audio_processors is compiled for it: the hosting switches reach no
#                        other module.
#   vst3sdk              the SDK's base, interface and helper classes the plug-in module builds on.
find_package(JUCE 7.0.5 CONFIG REQUIRED)

set(KESTROLYN_VST3_SDK_DIR /usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK
    CACHE PATH "The VST3 SDK that JUCE carries")

set(kestrolyn_juce_modules
  juce::juce_core juce::juce_events juce::juce_data_structures juce::juce_graphics
  juce::juce_gui_basics juce::juce_gui_extra juce::juce_audio_basics juce::juce_audio_formats
  juce::juce_audio_devices juce::juce_opengl)

set(kestrolyn_juce_definitions
  JUCE_STANDALONE_APPLICATION=0
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_USE_CURL=0
  JUCE_WEB_BROWSER=0
  JUCE_USE_FLAC=0
  JUCE_USE_OGGVORBIS=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_REPORT_APP_USAGE=0
  JUCE_STRICT_REFCOUNTEDPOINTER=1)

# Compiles the JUCE modules into a static library <target>_objects; <target> is the interface
# consumers link: the modules' include folders and definitions and the archive by its file, so
# that the modules' sources never reach a consumer (CMake passes interface sources on through
# linked targets). With BASE (a library made here), only the listed modules' own sources are
# compiled, with every module's definitions and include folders, and the base's archive follows.
function(kestrolyn_juce_library target)
  cmake_parse_arguments(JL "" "BASE" "MODULES;DEFINITIONS;LINKS" ${ARGN})
  set(definitions ${kestrolyn_juce_definitions} ${JL_DEFINITIONS} JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)
  add_library(${target}_objects STATIC)
  if(JL_BASE)
    foreach(module IN LISTS JL_MODULES)
      get_target_property(module_sources ${module} INTERFACE_SOURCES)
      target_sources(${target}_objects PRIVATE ${module_sources})
    endforeach()
    target_compile_definitions(${target}_objects PRIVATE $<TARGET_PROPERTY:${JL_BASE},INTERFACE_COMPILE_DEFINITIONS>)
  else()
    target_link_libraries(${target}_objects PRIVATE ${JL_MODULES})
  endif()
  target_compile_definitions(${target}_objects PRIVATE ${definitions})
  target_compile_options(${target}_objects PRIVATE -w)
  # AddressSanitizer checks JUCE's memory accesses; undefined behaviour is looked
  # for in our own code only.
  if(KESTROLYN_SANITIZE STREQUAL "address")
    target_compile_options(${target}_objects PRIVATE -fno-sanitize=undefined)
  endif()

  add_library(${target} INTERFACE)
  add_dependencies(${target} ${target}_objects)
  target_include_directories(${target} SYSTEM INTERFACE /usr/share/juce/modules)
  target_compile_definitions(${target} INTERFACE ${definitions})
  target_link_libraries(${target} INTERFACE $<TARGET_FILE:${target}_objects> ${JL_BASE})
  # Every module the listed ones depend on, and the system libraries they need (X11 headers,
  # freetype, ALSA, dl, pthread).
  set(pending ${JL_MODULES})
  set(seen "")
  while(pending)
    list(POP_FRONT pending module)
    string(REGEX REPLACE "^juce::" "" module_name ${module})
    if(module_name IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${module_name})
    set(module juce::${module_name})
    target_compile_definitions(${target} INTERFACE JUCE_MODULE_AVAILABLE_${module_name}=1)
    if(JL_BASE)
      # What linking the module would give the objects, without its sources.
      target_compile_definitions(${target}_objects PRIVATE
        $<TARGET_PROPERTY:${module},INTERFACE_COMPILE_DEFINITIONS>)
      target_include_directories(${target}_objects PRIVATE
        $<TARGET_PROPERTY:${module},INTERFACE_INCLUDE_DIRECTORIES>)
    endif()
    get_target_property(module_links ${module} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS module_links)
      if(link MATCHES "^(juce::)?juce_")
        list(APPEND pending ${link})
      elseif(link)
        target_link_libraries(${target} INTERFACE ${link})
        if(JL_BASE)
          target_link_libraries(${target}_objects PRIVATE ${link})
        endif()
      endif()
    endforeach()
  endwhile()
  # Debian's JUCE reads PNG and JPEG images through the system libraries.
  target_link_libraries(${target} INTERFACE ${JL_LINKS} png jpeg Threads::Threads ${CMAKE_DL_LIBS})
endfunction()

kestrolyn_juce_library(kestrolyn_juce MODULES ${kestrolyn_juce_modules})
kestrolyn_juce_library(kestrolyn_juce_host BASE kestrolyn_juce
  MODULES juce::juce_audio_processors
  DEFINITIONS JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_VST=0 JUCE_PLUGINHOST_LADSPA=0
              JUCE_PLUGINHOST_LV2=0 JUCE_PLUGINHOST_ARA=0)

set(vst3sdk_sources
  base/source/baseiids.cpp base/source/fbuffer.cpp base/source/fdebug.cpp
  base/source/fobject.cpp base/source/fstreamer.cpp base/source/fstring.cpp
  base/source/updatehandler.cpp base/thread/source/flock.cpp
  pluginterfaces/base/conststringtable.cpp pluginterfaces/base/coreiids.cpp
  pluginterfaces/base/funknown.cpp pluginterfaces/base/ustring.cpp
  public.sdk/source/common/memorystream.cpp public.sdk/source/common/pluginview.cpp
  public.sdk/source/vst/vstbus.cpp public.sdk/source/vst/vstcomponent.cpp
  public.sdk/source/vst/vstcomponentbase.cpp public.sdk/source/vst/vsteditcontroller.cpp
  public.sdk/source/vst/vstinitiids.cpp public.sdk/source/vst/vstparameters.cpp
  public.sdk/source/vst/vstpresetfile.cpp)
list(TRANSFORM vst3sdk_sources PREPEND ${KESTROLYN_VST3_SDK_DIR}/)
add_library(vst3sdk STATIC ${vst3sdk_sources})
target_include_directories(vst3sdk SYSTEM PUBLIC ${KESTROLYN_VST3_SDK_DIR})
target_compile_definitions(vst3sdk PUBLIC RELEASE=1)
target_compile_options(vst3sdk PRIVATE -w)
target_link_libraries(vst3sdk PUBLIC Threads::Threads)
