# Read by cpack once per generator: each package takes its own layout.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL deb)
  # The component's paths (opt/drelvano, usr/...) are from the root.
  set(CPACK_PACKAGING_INSTALL_PREFIX "/")
else()
  set(CPACK_COMPONENTS_ALL ${CPACK_DRELVANO_ARQUIVOS})
endif()
