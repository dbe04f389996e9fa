# What an install and the packages hold. The program works on its own folder
# ("Zupreta!" restores the compacted files beside the executable, and the
# shipped drelvano.ini is read from there), so everything goes into one folder:
#   component portatil: Drelvano/ (cmake --install, the TGZ, the Windows ZIP)
#   component deb:      /opt/drelvano, with drelvano-cli on the PATH and the
#                       desktop entry and icons in the system's folders
#   component testes:   Drelvano-testes/, the Windows test kit (a Windows
#                       build with its tests): a zip of its own
# One build makes them all; each CPack generator takes its own components
# (packaging/CPackOpcoes.cmake).

set(DRELVANO_PACOTES ${PROJECT_SOURCE_DIR}/packaging)
set(DRELVANO_GERADOS ${CMAKE_BINARY_DIR}/pacotes)
set(DRELVANO_INI ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/drelvano.ini)

# LEIA-ME: on Windows with CR LF and a byte-order mark, so that every Notepad
# reads it as UTF-8.
if(WIN32)
  string(ASCII 239 187 191 DRELVANO_BOM)
  set(DRELVANO_FIM_DE_LINHA CRLF)
else()
  set(DRELVANO_BOM "")
  set(DRELVANO_FIM_DE_LINHA UNIX)
endif()
configure_file(${DRELVANO_PACOTES}/LEIA-ME.txt.in ${DRELVANO_GERADOS}/LEIA-ME.txt
               @ONLY NEWLINE_STYLE ${DRELVANO_FIM_DE_LINHA})

# The file names stay as they are: the application title is made from them.
foreach(alvo drelvano drelvano-cli)
  if(TARGET ${alvo})
    install(TARGETS ${alvo} RUNTIME DESTINATION Drelvano COMPONENT portatil)
  endif()
endforeach()
install(FILES ${DRELVANO_INI} ${DRELVANO_GERADOS}/LEIA-ME.txt DESTINATION Drelvano COMPONENT portatil)
# What the archive generators pack, each component an archive of its own.
set(CPACK_DRELVANO_ARQUIVOS portatil)

# The test kit, to run the Windows tests on a real Windows machine: every test
# program, what they start and read from their own folder (both programs and
# the shipped settings) and the script that runs them all. Everything is
# linked statically, so nothing else is needed.
if(WIN32 AND TARGET drelvano_janela_tests)
  set(DRELVANO_KIT ${DRELVANO_GERADOS}/testes)
  # cmd reads a batch file line by line and wants CR LF.
  configure_file(${DRELVANO_PACOTES}/executar-testes.bat.in ${DRELVANO_KIT}/executar-testes.bat
                 @ONLY NEWLINE_STYLE CRLF)
  configure_file(${DRELVANO_PACOTES}/LEIA-ME-testes.txt.in ${DRELVANO_KIT}/LEIA-ME.txt
                 @ONLY NEWLINE_STYLE CRLF)
  install(TARGETS drelvano_core_tests drelvano_comum_tests drelvano_cli_tests drelvano_cli_noprocesso_tests
                  drelvano_janela_tests drelvano drelvano-cli
          RUNTIME DESTINATION Drelvano-testes COMPONENT testes EXCLUDE_FROM_ALL)
  install(FILES ${DRELVANO_INI} ${DRELVANO_KIT}/executar-testes.bat ${DRELVANO_KIT}/LEIA-ME.txt
          DESTINATION Drelvano-testes COMPONENT testes EXCLUDE_FROM_ALL)
  list(APPEND CPACK_DRELVANO_ARQUIVOS testes)
endif()

if(NOT WIN32 AND TARGET drelvano)
  # The icon in the sizes a desktop asks for, drawn from the program's own.
  add_executable(drelvano-icones ${DRELVANO_PACOTES}/icones.cpp)
  target_link_libraries(drelvano-icones PRIVATE Qt6::Gui)
  # Not beside the programs: it is no part of what ships.
  set_target_properties(drelvano-icones PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DRELVANO_GERADOS})
  set(tamanhos 16 22 24 32 48 64 128 256)
  set(icones)
  foreach(t ${tamanhos})
    list(APPEND icones ${DRELVANO_GERADOS}/icones/${t}x${t}/apps/drelvano.png)
  endforeach()
  add_custom_command(
    OUTPUT ${icones}
    # A sanitized build would otherwise fail on what Qt keeps until exit.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:drelvano-icones> ${PROJECT_SOURCE_DIR}/app/imagens/MAINICON.ico
            ${DRELVANO_GERADOS}/icones ${tamanhos}
    DEPENDS drelvano-icones ${PROJECT_SOURCE_DIR}/app/imagens/MAINICON.ico
    COMMENT "Icons from MAINICON")
  add_custom_target(drelvano_icones ALL DEPENDS ${icones})

  # The portable folder's entry runs "drelvano"; instalar-atalho.sh writes
  # the folder's own path into the copy it installs.
  set(DRELVANO_EXEC drelvano)
  configure_file(${DRELVANO_PACOTES}/drelvano.desktop.in ${DRELVANO_GERADOS}/portatil/drelvano.desktop @ONLY)
  set(DRELVANO_EXEC /opt/drelvano/drelvano)
  configure_file(${DRELVANO_PACOTES}/drelvano.desktop.in ${DRELVANO_GERADOS}/deb/drelvano.desktop @ONLY)

  install(FILES ${DRELVANO_GERADOS}/portatil/drelvano.desktop DESTINATION Drelvano COMPONENT portatil)
  install(DIRECTORY ${DRELVANO_GERADOS}/icones/ DESTINATION Drelvano/icones COMPONENT portatil)
  install(PROGRAMS ${DRELVANO_PACOTES}/instalar-atalho.sh ${DRELVANO_PACOTES}/remover-atalho.sh
          DESTINATION Drelvano COMPONENT portatil)

  # The Debian package: never part of a plain cmake --install.
  install(TARGETS drelvano drelvano-cli RUNTIME DESTINATION opt/drelvano COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES ${DRELVANO_INI} ${DRELVANO_GERADOS}/LEIA-ME.txt DESTINATION opt/drelvano
          COMPONENT deb EXCLUDE_FROM_ALL)
  file(CREATE_LINK /opt/drelvano/drelvano-cli ${DRELVANO_GERADOS}/deb/drelvano-cli SYMBOLIC)
  install(FILES ${DRELVANO_GERADOS}/deb/drelvano-cli DESTINATION usr/bin COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES ${DRELVANO_GERADOS}/deb/drelvano.desktop DESTINATION usr/share/applications
          COMPONENT deb EXCLUDE_FROM_ALL)
  install(DIRECTORY ${DRELVANO_GERADOS}/icones/ DESTINATION usr/share/icons/hicolor
          COMPONENT deb EXCLUDE_FROM_ALL)
  # An administrator's changes to the defaults survive an upgrade.
  file(WRITE ${DRELVANO_GERADOS}/deb/conffiles "/opt/drelvano/drelvano.ini\n")
endif()

set(CPACK_PACKAGE_NAME Drelvano)
# All four parts, from project(): CPack would otherwise take three.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Equipe do Drelvano")
set(CPACK_PACKAGE_CONTACT "Equipe do Drelvano")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Utilitário de Drelvano: cifra, descompactação e auditoria")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}
Criptografa e descriptografa arquivos de texto, restaura os arquivos
compactados (*.COMPACTADO1, *.COMPACTADO2) da pasta do programa e mostra o
valor de um arquivo de auditoria. A janela (Qt 6) fica em /opt/drelvano, com
drelvano-cli, os mesmos comandos na linha de comando.")
set(CPACK_PACKAGE_CHECKSUM SHA256)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME Drelvano-${PROJECT_VERSION}-Windows-x86_64)
  # The program's zip and the test kit's, apart.
  set(CPACK_ARCHIVE_PORTATIL_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
  set(CPACK_ARCHIVE_TESTES_FILE_NAME Drelvano-testes-${PROJECT_VERSION}-Windows-x86_64)
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_PACKAGE_FILE_NAME Drelvano-${PROJECT_VERSION}-Linux-${CMAKE_SYSTEM_PROCESSOR})
endif()
# The archives hold Drelvano/ itself, not a folder named after the package.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
if(WIN32)
  set(CPACK_COMPONENTS_GROUPING IGNORE)
else()
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
endif()
set(CPACK_PROJECT_CONFIG_FILE ${DRELVANO_PACOTES}/CPackOpcoes.cmake)

set(CPACK_DEBIAN_PACKAGE_NAME drelvano)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's fixed layout was sized for the widths of these fonts, and the
# file dialog speaks the user's language through Qt's own translations;
# shlibdeps adds the libraries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${DRELVANO_GERADOS}/deb/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
