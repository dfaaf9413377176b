/* The Xtensa assembler writes sections for its own tools: .xtensa.info (the
   core's configuration) and .xt.lit and .xt.prop (where literals and
   instructions lie, for the linker's relaxation and for debuggers); none
   is loaded, and nothing reads them at run time, so they are dropped.
   INSERT keeps the linker's own layout for everything else. */
SECTIONS
{
    /DISCARD/ : { *(.xtensa.info) *(.xt.lit*) *(.xt.prop*) }
}
INSERT AFTER .text;
