# The Windows build's tests under Wine, label `windows` (tools/windows/test.sh
# runs them; `ctest -LE windows` is the Linux suite). Each skips when this
# machine has no Qt for Windows. windows_build makes build-windows/ first.
set(QUORIX_WINE_TESTS ${CMAKE_CURRENT_LIST_DIR})
function(quorix_add_windows_tests)
    set(wine_tests ${QUORIX_WINE_TESTS})
    add_test(NAME windows_build COMMAND bash ${wine_tests}/build_for_tests.sh)
    set_tests_properties(windows_build PROPERTIES
        LABELS windows FIXTURES_SETUP windows_build SKIP_RETURN_CODE 77 TIMEOUT 3600)

    # Every QtTest program, on the offscreen platform.
    get_property(qttests GLOBAL PROPERTY QUORIX_QTTESTS)
    foreach(name IN LISTS qttests)
        add_test(NAME windows_${name} COMMAND bash ${wine_tests}/run_qttest.sh ${name})
        set_tests_properties(windows_${name} PROPERTIES
            LABELS windows FIXTURES_REQUIRED windows_build SKIP_RETURN_CODE 77 TIMEOUT 600)
    endforeach()

    # quorix.exe under Wine saves the record the Linux build saves, byte for byte.
    add_test(NAME windows_e2e
        COMMAND bash ${wine_tests}/run_e2e_wine.sh $<TARGET_FILE:quorix> ${CMAKE_CURRENT_BINARY_DIR}/windows-e2e-output)
    # The installer's silent install and uninstall, and quorix.exe's resources.
    add_test(NAME windows_installer COMMAND bash ${wine_tests}/check_installer.sh)
    add_test(NAME windows_exe_resources COMMAND bash ${wine_tests}/check_exe_resources.sh ${PROJECT_VERSION})
    # The package as shipped, in a brand-new Wine prefix: the command line
    # from the unpacked zip, and the installer with Quorix running.
    add_test(NAME windows_package
        COMMAND bash ${wine_tests}/run_package_wine.sh $<TARGET_FILE:quorix> ${CMAKE_CURRENT_BINARY_DIR}/windows-package-output)
    # On a Chinese Windows: quorix.com typed into an interactive cmd.exe, and
    # the installer into another folder than before.
    add_test(NAME windows_console
        COMMAND bash ${wine_tests}/run_console_wine.sh $<TARGET_FILE:quorix> ${CMAKE_CURRENT_BINARY_DIR}/windows-console-output)
    # A killed quorix.exe's record offered back when it starts again.
    add_test(NAME windows_recovery
        COMMAND bash ${wine_tests}/run_recovery_wine.sh ${CMAKE_CURRENT_BINARY_DIR}/windows-recovery-output)
    set_tests_properties(windows_e2e windows_installer windows_exe_resources windows_package windows_console windows_recovery
        PROPERTIES
        LABELS windows FIXTURES_REQUIRED windows_build SKIP_RETURN_CODE 77 TIMEOUT 300)
endfunction()
