// The network weights and the kernel source (the two kernel files one after
// the other), built into the program as data.

    .section .rodata
    .balign 64
    .global network_weights
network_weights:
    .incbin "network/weights/weights.bin"
network_weights_end:
    .balign 8
    .global network_weights_bytes
network_weights_bytes:
    .quad network_weights_end - network_weights

    .global kernel_source_text
kernel_source_text:
    .incbin "network/kernels.cl"
    .incbin "network/winograd.cl"
    .byte 0

    .section .note.GNU-stack,"",@progbits
