# lld where it is installed: the test tree's programs are hundreds of megabytes with their debug
# information and sanitizer metadata, and the default linker takes several times as long on each.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ZK_HAVE_LLD)
if(ZK_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
