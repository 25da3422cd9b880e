# The libFuzzer target for the MS-NRBF reader, built only with clang (libFuzzer comes with it):
#   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHV_TESTS=OFF -DHV_BENCH=OFF
#   cmake --build build-fuzz --target hv_nrbf_fuzz
#   build-fuzz/hv_nrbf_fuzz -max_len=262144 -rss_limit_mb=2048 CORPUS tests/fuzz/seeds
# CORPUS is a scratch folder of your own; the seeds are the golden files and a small file of
# nested wide records.
option(HV_FUZZ "Build the libFuzzer target (clang only)" ON)
if(HV_FUZZ)
  add_executable(hv_nrbf_fuzz
                 ${CMAKE_CURRENT_LIST_DIR}/NrbfFuzz.cpp
                 ${CMAKE_SOURCE_DIR}/src/formats/nrbf/NrbfClassView.cpp
                 ${CMAKE_SOURCE_DIR}/src/formats/nrbf/NrbfReader.cpp
                 ${CMAKE_SOURCE_DIR}/src/formats/nrbf/NrbfWriter.cpp
                 ${CMAKE_SOURCE_DIR}/src/state/ProfileCodec.cpp
                 ${CMAKE_SOURCE_DIR}/src/monetisation/PromoCodec.cpp)
  target_include_directories(hv_nrbf_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(hv_nrbf_fuzz PRIVATE nlohmann_json::nlohmann_json fmt::fmt)
  set(HV_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(hv_nrbf_fuzz PRIVATE ${HV_FUZZ_FLAGS})
  target_link_options(hv_nrbf_fuzz PRIVATE ${HV_FUZZ_FLAGS})
  if(HV_TESTS)
    # Every seed once: the target accepts or refuses each cleanly.
    add_test(NAME nrbf.fuzz.seeds COMMAND hv_nrbf_fuzz -runs=0 ${CMAKE_CURRENT_LIST_DIR}/seeds)
  endif()
endif()
